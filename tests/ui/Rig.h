// A main window for tests of the skinned face: the built skin, every control, the named
// commands, a scripted prompt and fake ports, for one edition name.
#pragma once

#include "core/Edition.h"
#include "core/EditionLayout.h"
#include "face/LayoutTables.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/ui/FakePorts.h"
#include "ui/Commands.h"
#include "ui/DeepBlue.h"
#include "ui/skin/SkinHost.h"

#include <QTest>
#include <QTreeWidget>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>

#include <memory>

// The trailing slash lets file names such as "skn.skn" be appended straight on.
inline const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

struct Rig {
    // The exe name alone picks the edition and brand. The ports are attached before the skin
    // loads, and Commands is made last, once the context holds its display objects. A skin that
    // fails to load is only warned about, leaving loaded false for the test to check.
    explicit Rig(const QString& exe)
    {
        window.setFixedSize(designed::windowWidth, designed::windowHeight);
        window.setStyleSheet(deepblue::styleSheet(ProgramDir));
        skin = new SkinHost(&window);
        form = buildMainForm(&window);
        state.ExeFileName = exe;
        ctx = std::make_unique<MainContext>(MainContext{state, form, prompt, ProgramDir});
        fakes.attach(*ctx);
        QString error;
        loaded = skin->loadSkin(ProgramDir + QStringLiteral("skn.skn"), QStringLiteral("popvideoconverter"), &error);
        if (!loaded)
            qWarning("%s", qPrintable(error));
        // Both flags come from the exe name, and they choose the skin layout, the control places
        // and the layout rules together.
        const bool dvd = edition::IsDvdEdition(exe), vemra = edition::IsVemraBrand(exe);
        skin->applyLayout(SkinLayoutName(dvd, vemra));
        placeControls(face::LayoutOf(dvd, vemra).controls, LayoutFor(dvd, vemra));
        ctx->ProfilesTextObject = skin->findObject(QStringLiteral("profilestext"));
        ctx->PlayTimeObject = skin->findObject(QStringLiteral("play_time"));
        ctx->HintObject = skin->findObject(QStringLiteral("hint"));
        ctx->PlayBarObject = skin->findObject(QStringLiteral("play_bar"));
        // Commands is built from the filled context and is then registered as its hint sink.
        commands = std::make_unique<Commands>(*ctx, *skin);
        ctx->hints = commands.get();
        // A fixed window position; the menu tests compare popup positions with window.pos() plus
        // an offset.
        window.move(100, 80);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    // As the window does at its first show: the edition's places, the list hidden.
    void placeControls(const face::Controls& places, const EditionLayout& rules)
    {
        ::placeControls(form, places, rules);
        form.lv->hide();
        form.ProgressBar1->hide();
    }

    // The centre of the object's rectangle in skin-host coordinates, which is where click and the
    // hint tests aim.
    QPoint centre(const QString& object) const { return skin->objectRect(object).center(); }

    // The click goes to the skin host rather than to the object, so it takes the same path as a
    // real press on the face.
    void click(const QString& object) { QTest::mouseClick(skin, Qt::LeftButton, {}, centre(object)); }

    // Adds one row named "clip" to the list. Commands such as "converter", "remove" and "play"
    // look at the rows, and "play" also needs one selected.
    void addRow(bool selected)
    {
        auto* item = new QTreeWidgetItem(form.lv, QStringList{QStringLiteral("clip")});
        item->setSelected(selected);
    }

    QString hintText() const { return skin->objectText(QStringLiteral("hint")); }

    // Members are destroyed in reverse order: commands before the context it was made from, and
    // the window, which skin's constructor received as its parent, last.
    QWidget window;
    SkinHost* skin = nullptr;
    MainForm form;
    AppState state;
    ScriptedPrompt prompt;
    std::unique_ptr<MainContext> ctx;
    FakePorts fakes;
    std::unique_ptr<Commands> commands;
    bool loaded = false;
};
