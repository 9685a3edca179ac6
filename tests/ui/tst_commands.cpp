// The named commands driven through the skin host: the click table with its guards and
// messages, the hint line for every object, the popup menus per layout (dropping under their
// tab wherever the skin puts it), the play bar's press and release, the presses that close
// the picker, and the keyboard: the objects' keys, the shortcuts and those the menus show.
#include "tests/support/TestMain.h"
#include "face/Hints.h"
#include "face/MenuTables.h"
#include "face/Accessibility.h"
#include "tests/ui/Rig.h"
#include "ui/WebLinks.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// These refusal texts and exe names are compared verbatim; the exe names decide edition and brand
// in Rig.
const QString StopConvert = QStringLiteral("Please first stop convert!");
const QString StopPlay = QStringLiteral("Please first stop play!");
const QString TitleMode = QStringLiteral("Please change title mode!");
const QString File = QStringLiteral("Video Converter");
const QString Dvd = QStringLiteral("DVD Ripper");
const QString FileVemra = QStringLiteral("vemra Video Converter");
const QString DvdVemra = QStringLiteral("vemra DVD Ripper");

QStringList shellLog()
{
    QFile f(vctest::shellLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Flags of a click-table case.
enum : int { Converting = 1, Playing = 2, ChapterMode = 4, Row = 8, Selected = 16 };

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(vctest::shellLog()); }
    void clickTable_data();
    void clickTable();
    void everyCommandHasItsGuards();
    void browse();
    void openOutputFolder();
    void hints_data();
    void hints();
    void menus_data();
    void menus();
    void menusFollowTheSkin();
    void menuItemsRunCommands();
    void helpLinks_data();
    void helpLinks();
    void playBar_data();
    void playBar();
    void pressesCloseThePicker();
    void shortcuts();
    void keys_data();
    void keys();
    void keysFollowTheLayout();
    void menuItemsShowShortcuts();
};

// Each row clicks one object in one state and expects at most one port call and at most one
// warning. The guard order differs by command. With both flags set, chapter, converter, remove,
// clear and cutter warn about playing first, while ifoopen and dvdopen warn about converting
// first. profiles and openfiles still work while playing, and settings works in any state.
void TestCommands::clickTable_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("call");     // the port call expected, or empty
    QTest::addColumn<QString>("message");  // the refusal expected, or empty

    auto row = [](const char* tag, const QString& exe, const char* object, int flags, const char* call, const QString& message = {}) {
        QTest::newRow(tag) << exe << QString(object) << flags << QString(call) << message;
    };
    row("profiles", File, "profiles", 0, "OpenPicker(7)");
    row("profiles converting", File, "profiles", Converting, "", StopConvert);
    row("profiles playing", File, "profiles", Playing, "OpenPicker(7)");
    row("openfiles", File, "openfiles", 0, "AddSourceFiles");
    row("openfiles converting", File, "openfiles", Converting, "", StopConvert);
    row("openfiles playing", File, "openfiles", Playing, "AddSourceFiles");
    row("openfolder", File, "openfolder", 0, "AddSourceFolder");
    row("openfolder converting", File, "openfolder", Converting, "", StopConvert);
    row("chapter", Dvd, "chapter", 0, "ToggleTitleMode");
    row("chapter playing and converting", Dvd, "chapter", Playing | Converting, "", StopPlay);
    row("chapter converting", Dvd, "chapter", Converting, "", StopConvert);
    row("ifoopen", Dvd, "ifoopen", 0, "AddIfoFiles");
    row("ifoopen playing and converting", Dvd, "ifoopen", Playing | Converting, "", StopConvert);
    row("ifoopen playing", Dvd, "ifoopen", Playing, "", StopPlay);
    row("dvdopen", Dvd, "dvdopen", 0, "OpenDvdFolder");
    row("dvdopen playing and converting", Dvd, "dvdopen", Playing | Converting, "", StopConvert);
    row("dvdopen playing", Dvd, "dvdopen", Playing, "", StopPlay);
    row("converter", File, "converter", Row, "StartConversion");
    // With an empty list, converter neither calls nor warns.
    row("converter empty list", File, "converter", 0, "");
    row("converter playing, empty list", File, "converter", Playing, "", StopPlay);
    row("converter playing and converting", File, "converter", Playing | Converting | Row, "", StopPlay);
    row("converter converting", File, "converter", Converting | Row, "", StopConvert);
    row("converter dvd", Dvd, "converter", Row, "StartConversion");
    row("remove", File, "remove", Row, "RemoveSelectedSources");
    row("remove playing and converting", File, "remove", Playing | Converting, "", StopPlay);
    row("remove converting", File, "remove", Converting, "", StopConvert);
    row("clear", File, "clear", Row, "ClearSources");
    row("clear playing and converting", Dvd, "clear", Playing | Converting, "", StopPlay);
    row("clear converting", File, "clear", Converting, "", StopConvert);
    row("stopconverter converting", File, "stopconverter", Converting, "StopConversion");
    // Stop and pause of a conversion do nothing at all when idle, with no warning.
    row("stopconverter idle", File, "stopconverter", 0, "");
    row("pauseconverter converting", File, "pauseconverter", Converting, "TogglePauseConversion");
    row("pauseconverter converting, dvd", Dvd, "pauseconverter", Converting | Playing, "TogglePauseConversion");
    row("pauseconverter idle", File, "pauseconverter", 0, "");
    row("play file", File, "play", Row | Selected, "PreviewFileRow");
    row("play dvd", Dvd, "play", Row | Selected, "PreviewDvdRow");
    row("play while playing (resume)", File, "play", Row | Selected | Playing, "PreviewFileRow");
    row("play nothing selected", File, "play", Row, "");
    row("play nothing selected, converting", File, "play", Row | Converting, "");
    row("play converting", File, "play", Row | Selected | Converting, "", StopConvert);
    row("stopplay", File, "stopplay", 0, "StopPreview");
    row("pause playing", File, "pause", Playing, "TogglePause");
    row("pause idle", File, "pause", 0, "");
    row("settings", File, "settings", Converting | Playing, "ShowFinishDialog");
    // The cutter is silent in title mode and refuses in chapter mode.
    row("cutter title mode", Dvd, "cutter", 0, "");
    row("cutter chapter mode", Dvd, "cutter", ChapterMode, "", TitleMode);
    row("cutter playing and converting", Dvd, "cutter", Playing | Converting | ChapterMode, "", StopPlay);
    row("cutter converting", Dvd, "cutter", Converting | ChapterMode, "", StopConvert);
    row("label without command", File, "video_size", 0, "");
    row("display without command", File, "play_time", 0, "");
}

// The object is first checked to exist in the layout, so a missing object fails with a message
// instead of a click on blank face. TitleMode is stored as the opposite of the ChapterMode flag.
void TestCommands::clickTable()
{
    QFETCH(QString, exe);
    QFETCH(QString, object);
    QFETCH(int, flags);
    QFETCH(QString, call);
    QFETCH(QString, message);

    Rig rig(exe);
    QVERIFY(rig.loaded);
    QVERIFY2(rig.skin->objectNames().contains(object), qPrintable(object + " is not in layout " + rig.skin->layoutName()));
    rig.state.AppliedProfileId = 7;
    rig.state.IsConverting = flags & Converting;
    rig.state.IsPlaying = flags & Playing;
    rig.state.TitleMode = !(flags & ChapterMode);
    if (flags & Row)
        rig.addRow(flags & Selected);
    // The fakes never touch the state, so the flags must be the same after the click: a command
    // that refuses or runs must not change them itself.
    const bool wasConverting = rig.state.IsConverting, wasPlaying = rig.state.IsPlaying;

    rig.click(object);

    // Exactly the expected call, or none: a refused press reaches no port.
    QCOMPARE(rig.fakes.calls(), call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(rig.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Every refusal is a warning with only an OK button.
    for (const ScriptedPrompt::Message& m : rig.prompt.messages) {
        QCOMPARE(m.icon, PromptIcon::Warning);
        QCOMPARE(m.buttons, PromptButtons::Ok);
    }
    // The mouse-down closes the picker before anything else happens.
    QCOMPARE(rig.fakes.log.value(0), QString("ClosePicker"));
    QCOMPARE(rig.state.IsConverting, wasConverting);
    QCOMPARE(rig.state.IsPlaying, wasPlaying);
}

// Every listed name must be in Commands::table(). run matches names case-sensitively, and an
// object name outside the table, such as "hint", runs nothing and logs nothing.
void TestCommands::everyCommandHasItsGuards()
{
    // Every click-table name resolves through the table; names outside it are inert.
    const char* names[] = {"profiles", "openfiles", "openfolder", "remove", "clear", "converter", "stopconverter",
                           "dvdopen", "ifoopen", "chapter", "play", "stopplay", "pause", "browse", "open",
                           "settings", "help", "file", "dvdfile", "cutter"};
    QStringList tableNames;
    for (const Commands::Row& r : Commands::table())
        tableNames << r.name;
    for (const char* n : names)
        QVERIFY2(tableNames.contains(n), n);
    Rig rig(File);
    QVERIFY(!rig.commands->run("Profiles"));  // case counts
    QVERIFY(!rig.commands->run("hint"));
    QVERIFY(rig.fakes.log.isEmpty());
}

// The folder dialog's answer goes to both the state and the output edit box, even during a
// conversion.
void TestCommands::browse()
{
    Rig rig(File);
    rig.state.OutputFolder = "/old";
    rig.form.ed_output->setText("/old");
    rig.state.IsConverting = true;  // "browse" has no guard
    rig.fakes.folderToChoose = "/new/place";
    rig.click("browse");
    QCOMPARE(rig.fakes.calls(), QStringList{"ChooseFolder(Output Directory)"});
    QCOMPARE(rig.state.OutputFolder, QString("/new/place"));
    QCOMPARE(rig.form.ed_output->text(), QString("/new/place"));

    // Cancel keeps the old folder.
    rig.fakes.folderToChoose.clear();
    rig.click("browse");
    QCOMPARE(rig.state.OutputFolder, QString("/new/place"));
    QCOMPARE(rig.form.ed_output->text(), QString("/new/place"));
    QVERIFY(rig.prompt.messages.isEmpty());
}

// "open" hands the output folder, unchanged and with its trailing slash, to the shell, and runs
// even while playing and converting.
void TestCommands::openOutputFolder()
{
    Rig rig(Dvd);
    rig.state.OutputFolder = "/home/someone/My Video/";
    rig.state.IsPlaying = rig.state.IsConverting = true;
    rig.click("open");
    QCOMPARE(shellLog(), QStringList{"open-folder\t/home/someone/My Video/"});
    QVERIFY(rig.prompt.messages.isEmpty());
}

// Besides the four editions, an exe name ending in ".exe" checks that the suffix is dropped from
// the welcome.
void TestCommands::hints_data()
{
    QTest::addColumn<QString>("exe");
    for (const char* exe : {"Video Converter", "vemra Video Converter", "DVD Ripper", "vemra DVD Ripper", "AVI Converter.exe"})
        QTest::newRow(exe) << QString(exe);
}

void TestCommands::hints()
{
    QFETCH(QString, exe);
    Rig rig(exe);
    // "AVI Converter.exe" gives "Welcome to use AVI Converter."
    const QString welcome = "Welcome to use " + QString(exe).remove(".exe") + ".";
    if (exe.endsWith(".exe"))
        QCOMPARE(welcome, QString("Welcome to use AVI Converter."));

    // Every object of the layout shows its own hint, or the welcome for names without one.
    for (const QString& name : rig.skin->objectNames()) {
        // A known hint is set before each move, so an object whose hover sets nothing cannot pass
        // on the text left by the previous one.
        rig.commands->SetHint(5);
        QTest::mouseMove(rig.skin, rig.centre(name));
        const int index = hints::indexFor(name);
        // Index 0 means no hint of its own, so the welcome is expected.
        const QString expected = index == 0 ? welcome : QString(hints::Texts[index]);
        QVERIFY2(rig.hintText() == expected, qPrintable(name + ": " + rig.hintText()));
    }
    // These objects exist only in some layouts; where present they show the welcome, not a hint.
    for (const char* plain : {"file", "help", "settings"}) {
        if (rig.skin->objectNames().contains(plain)) {
            rig.commands->SetHint(5);
            QTest::mouseMove(rig.skin, rig.centre(plain));
            QCOMPARE(rig.hintText(), welcome);
        }
    }
    // The bare face between objects.
    rig.commands->SetHint(5);
    // Once the list is hidden, its centre is bare face under no object, so hovering there restores
    // the welcome.
    const QRect list = rig.form.lv->geometry();
    rig.form.lv->hide();
    QTest::mouseMove(rig.skin, list.center());
    QCOMPARE(rig.hintText(), welcome);
}

// Items use "-" for separators. The vemra layouts put the tabs elsewhere, so their drop offsets
// differ: (85, 64) against (76, 54) for the file menus.
void TestCommands::menus_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QStringList>("items");
    const QStringList file{"Add Files", "Add Folder", "-", "Remove", "Clear", "-", "Convert", "Stop", "Pause", "-", "Exit"};
    const QStringList dvd{"Add DVD", "Add IFO", "-", "Select All", "Unselect ALL", "-", "Convert", "Stop", "Pause", "-", "Exit"};
    const QStringList help{"Help", "Our Website", "Support", "Contact us", "-", "About"};
    QTest::newRow("file") << File << "file" << "pop_file" << QPoint(76, 54) << file;
    QTest::newRow("file vemra") << "vemra Video Converter" << "file" << "pop_file" << QPoint(85, 64) << file;
    QTest::newRow("dvdfile") << Dvd << "dvdfile" << "pop_dvd" << QPoint(76, 54) << dvd;
    QTest::newRow("dvdfile vemra") << "vemra DVD Ripper" << "dvdfile" << "pop_dvd" << QPoint(85, 64) << dvd;
    QTest::newRow("help") << File << "help" << "pop_help" << QPoint(362, 54) << help;
    QTest::newRow("help dvd") << Dvd << "help" << "pop_help" << QPoint(362, 54) << help;
    QTest::newRow("help vemra") << "vemra Video Converter" << "help" << "pop_help" << QPoint(366, 64) << help;
    QTest::newRow("help dvd vemra") << "vemra DVD Ripper" << "help" << "pop_help" << QPoint(366, 64) << help;
}

// Checks the items, then that dropPoint of the tab's rectangle gives the offset, then that a click
// shows the menu there relative to the window.
void TestCommands::menus()
{
    QFETCH(QString, exe);
    QFETCH(QString, object);
    QFETCH(QString, menu);
    QFETCH(QPoint, offset);
    QFETCH(QStringList, items);

    Rig rig(exe);
    QMenu* m = rig.commands->menu(menu);
    QVERIFY(m);
    QStringList texts;
    for (QAction* a : m->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(texts, items);

    // The menu drops under the left end of its tab, as the built skin draws the tab.
    QCOMPARE(menus::dropPoint(rig.skin->objectRect(object)), offset);
    rig.click(object);
    // QTRY_VERIFY waits, because the popup is shown through the event loop.
    QTRY_VERIFY(m->isVisible());
    QCOMPARE(m->pos(), rig.window.pos() + offset);
    // The DeepBlue sheet: items 21 pixels high, separators 5.
    for (QAction* a : m->actions())
        QCOMPARE(m->actionGeometry(a).height(), a->isSeparator() ? 5 : 21);
    m->hide();
    // Opening a menu calls no port and shows no warning.
    QVERIFY(rig.fakes.calls().isEmpty());
    QVERIFY(rig.prompt.messages.isEmpty());
}

// A throwaway skin with only two areas. The drop point is the tab's left edge and bottom: file at
// (300, 200, 60, 20) gives (300, 220) and help at (40, 400, 50, 31) gives (40, 431).
void TestCommands::menusFollowTheSkin()
{
    // Another skin puts the tabs elsewhere: the menus drop under them there.
    Rig rig(File);
    QTemporaryDir dir;
    QImage face(designed::windowWidth, designed::windowHeight, QImage::Format_ARGB32);
    face.fill(Qt::darkBlue);
    QVERIFY(face.save(dir.filePath("face.png")));
    QFile skn(dir.filePath("skn.skn"));
    QVERIFY(skn.open(QIODevice::WriteOnly));
    skn.write(QStringLiteral(R"({ "forms": [ { "name": "popvideoconverter", "width": %1, "height": %2,
  "layouts": [ { "name": "file", "background": "face.png", "objects": [
    { "name": "file", "type": "area", "rect": [300, 200, 60, 20] },
    { "name": "help", "type": "area", "rect": [40, 400, 50, 31] } ] } ] } ] }
)").arg(designed::windowWidth).arg(designed::windowHeight).toUtf8());
    skn.close();
    QString error;
    QVERIFY2(rig.skin->loadSkin(skn.fileName(), "popvideoconverter", &error), qPrintable(error));
    rig.skin->applyLayout("file");
    // The window takes its display objects from the skin it loaded; this one has none.
    rig.ctx->HintObject = rig.skin->findObject(QStringLiteral("hint"));
    rig.ctx->ProfilesTextObject = rig.skin->findObject(QStringLiteral("profilestext"));
    rig.ctx->PlayTimeObject = rig.skin->findObject(QStringLiteral("play_time"));
    rig.ctx->PlayBarObject = rig.skin->findObject(QStringLiteral("play_bar"));
    for (const auto& [object, menu, drop] : {std::tuple{"file", "pop_file", QPoint(300, 220)}, std::tuple{"help", "pop_help", QPoint(40, 431)}}) {
        QMenu* m = rig.commands->menu(menu);
        rig.click(object);
        QTRY_VERIFY(m->isVisible());
        QCOMPARE(m->pos(), rig.window.pos() + drop);
        m->hide();
    }
}

void TestCommands::menuItemsRunCommands()
{
    // Triggers the first item of that menu with exactly this text; an unknown text fails the test.
    auto trigger = [](Rig& rig, const char* menu, const QString& text) {
        for (QAction* a : rig.commands->menu(menu)->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable("no item " + text));
    };
    {
        Rig rig(File);
        // A selected row lets Remove and Convert act. Stop runs nothing while idle and shows no
        // warning.
        rig.addRow(true);
        trigger(rig, "pop_file", "Add Files");
        trigger(rig, "pop_file", "Add Folder");
        trigger(rig, "pop_file", "Remove");
        trigger(rig, "pop_file", "Clear");
        trigger(rig, "pop_file", "Convert");
        trigger(rig, "pop_file", "Stop");  // idle: nothing
        QCOMPARE(rig.fakes.calls(), QStringList({"AddSourceFiles", "AddSourceFolder", "RemoveSelectedSources", "ClearSources", "StartConversion"}));
        // The menus carry the same guards as the buttons.
        rig.fakes.log.clear();
        // While converting, Add Files is refused with StopConvert, while Stop and Pause run.
        rig.state.IsConverting = true;
        trigger(rig, "pop_file", "Add Files");
        trigger(rig, "pop_file", "Stop");
        trigger(rig, "pop_file", "Pause");
        QCOMPARE(rig.fakes.calls(), (QStringList{"StopConversion", "TogglePauseConversion"}));
        QCOMPARE(rig.prompt.texts(), QStringList{StopConvert});
        // While a batch is paused the item reads "Resume" and runs the same command.
        rig.state.ConversionPaused = true;
        // The menu is never shown here, so aboutToShow is emitted by hand to make it relabel the
        // pause item.
        Q_EMIT rig.commands->menu("pop_file")->aboutToShow();
        trigger(rig, "pop_file", "Resume");
        QCOMPARE(rig.fakes.calls().last(), QStringLiteral("TogglePauseConversion"));
        rig.state.ConversionPaused = false;
        Q_EMIT rig.commands->menu("pop_file")->aboutToShow();
        // Exit closes the window once no conversion runs.
        rig.state.IsConverting = false;
        trigger(rig, "pop_file", "Exit");
        QVERIFY(!rig.window.isVisible());
    }
    {
        Rig rig(Dvd);
        trigger(rig, "pop_dvd", "Add DVD");
        trigger(rig, "pop_dvd", "Add IFO");
        // Select All and Unselect ALL reach SetAllChecks with 1 and 0. While playing, Add DVD is
        // refused with StopPlay, but About still runs.
        trigger(rig, "pop_dvd", "Select All");
        trigger(rig, "pop_dvd", "Unselect ALL");
        rig.state.IsPlaying = true;
        trigger(rig, "pop_dvd", "Add DVD");
        trigger(rig, "pop_help", "About");
        QCOMPARE(rig.fakes.calls(), QStringList({"OpenDvdFolder", "AddIfoFiles", "SetAllChecks(1)", "SetAllChecks(0)", "ShowAbout"}));
        QCOMPARE(rig.prompt.texts(), QStringList{StopPlay});
    }
}

// Help and Our Website open the site, and Support and Contact us open the support page. A brand
// word in a case other than lower-case still picks the vemra site, but only the About contact page
// uses the vemra contact page there; the menu keeps the default one.
void TestCommands::helpLinks_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("aboutContact");
    const QString def = "http://www.videoconverter.example", vem = "http://www.vemra.example";
    QTest::newRow("default") << "Video Converter" << def << def + "/contact.php" << def + "/contact.php";
    QTest::newRow("vemra") << "vemra DVD Ripper" << vem << vem + "/Contact.html" << vem + "/Contact.html";
    // The brand word in other case: the vemra site, but the menu's contact page keeps the case test.
    QTest::newRow("VEMRA") << "VEMRA Video Converter" << vem << vem + "/contact.php" << vem + "/Contact.html";
    QTest::newRow("Vemra.exe") << "Vemra AVI Converter.exe" << vem << vem + "/contact.php" << vem + "/Contact.html";
}

// Triggers the help items in menu order, skipping separators and About, so four URL opens are
// expected: the site twice, then the support page twice.
void TestCommands::helpLinks()
{
    QFETCH(QString, exe);
    QFETCH(QString, site);
    QFETCH(QString, support);
    QFETCH(QString, aboutContact);
    Rig rig(exe);
    for (QAction* a : rig.commands->menu("pop_help")->actions())
        if (!a->isSeparator() && a->text() != "About")
            a->trigger();
    QCOMPARE(shellLog(), QStringList({"open-url\t" + site, "open-url\t" + site, "open-url\t" + support, "open-url\t" + support}));
    QCOMPARE(web::AboutContactUrl(exe), aboutContact);
    QCOMPARE(web::BrandSiteUrl(exe), site);
}

// The bar drags only in the file edition, while playing, and not during a conversion.
void TestCommands::playBar_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("converting");
    QTest::addColumn<bool>("drags");
    QTest::newRow("file, playing") << File << true << false << true;
    QTest::newRow("file, idle") << File << false << false << false;
    QTest::newRow("file, playing while converting") << File << true << true << false;
    QTest::newRow("dvd, playing") << Dvd << true << false << false;
}

// The bar starts at 1000 and is pressed three quarters along. The press logs only the picker
// closing. The release reports PlayBarReleased only when a drag began.
void TestCommands::playBar()
{
    QFETCH(QString, exe);
    QFETCH(bool, playing);
    QFETCH(bool, converting);
    QFETCH(bool, drags);
    Rig rig(exe);
    rig.state.IsPlaying = playing;
    rig.state.IsConverting = converting;
    SkinObject* bar = rig.ctx->PlayBarObject;
    QVERIFY(bar);
    bar->setPosition(1000);
    const QRect r = rig.skin->objectRect("play_bar");
    const QPoint at(r.left() + r.width() * 3 / 4, r.center().y());
    QTest::mousePress(rig.skin, Qt::LeftButton, {}, at);
    QCOMPARE(rig.state.PlayBarDragging, drags);
    QCOMPARE(rig.fakes.log, QStringList{"ClosePicker"});
    QTest::mouseRelease(rig.skin, Qt::LeftButton, {}, at);
    QCOMPARE(rig.fakes.calls(), drags ? QStringList{"PlayBarReleased"} : QStringList());
    // The bar follows the mouse only during an allowed drag.
    if (drags)
        QVERIFY(qAbs(bar->position() - 7500) < 300);
    else
        QCOMPARE(bar->position(), 1000);
    QVERIFY(rig.prompt.messages.isEmpty());
}

// Presses on the list, the output box and the play control, even with the right button, each close
// the picker once. The raw log is compared, since the closings are what is checked.
void TestCommands::pressesCloseThePicker()
{
    Rig rig(File);
    rig.addRow(false);
    rig.form.lv->show();
    QTest::mouseClick(rig.form.lv->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseClick(rig.form.ed_output, Qt::LeftButton);
    QTest::mouseClick(rig.form.pl_play, Qt::RightButton);
    QCOMPARE(rig.fakes.log, QStringList({"ClosePicker", "ClosePicker", "ClosePicker"}));
    // Even a press on the bare face closes it.
    rig.fakes.log.clear();
    rig.form.lv->hide();
    QTest::mouseClick(rig.skin, Qt::LeftButton, {}, rig.form.lv->geometry().center());
    QCOMPARE(rig.fakes.log, QStringList{"ClosePicker"});
}

// In the DVD edition Ctrl+O opens a DVD folder. The second press, during a conversion, is refused
// with the usual warning and calls nothing.
void TestCommands::shortcuts()
{
    Rig rig(Dvd);
    rig.window.activateWindow();
    QTest::keyClick(&rig.window, Qt::Key_O, Qt::ControlModifier);
    rig.state.IsConverting = true;
    QTest::keyClick(&rig.window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(rig.fakes.calls(), QStringList{"OpenDvdFolder"});
    QCOMPARE(rig.prompt.texts(), QStringList{StopConvert});
    // Ctrl with the keypad's Enter is Ctrl+Return.
    rig.state.IsConverting = false;
    rig.addRow(true);
    QTest::keyClick(&rig.window, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(rig.fakes.calls(), (QStringList{"OpenDvdFolder", "StartConversion"}));
}

// The profiles row expects "OpenPicker(0)" because this test leaves AppliedProfileId as AppState
// starts it.
void TestCommands::keys_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("call");
    QTest::newRow("space") << File << "openfiles" << int(Qt::Key_Space) << 0 << "AddSourceFiles";
    QTest::newRow("return") << File << "openfolder" << int(Qt::Key_Return) << 0 << "AddSourceFolder";
    QTest::newRow("keypad enter") << File << "converter" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "StartConversion";
    QTest::newRow("picture button") << File << "profiles" << int(Qt::Key_Space) << 0 << "OpenPicker(0)";
    QTest::newRow("dvd") << Dvd << "chapter" << int(Qt::Key_Return) << 0 << "ToggleTitleMode";
    QTest::newRow("vemra") << DvdVemra << "dvdopen" << int(Qt::Key_Space) << 0 << "OpenDvdFolder";
    QTest::newRow("a letter does nothing") << File << "openfiles" << int(Qt::Key_A) << 0 << "";
}

// The key widget must cover the object's rectangle exactly and take focus only by Tab.
void TestCommands::keys()
{
    // Every object that acts has a key over it: Space and Enter (the keypad's too) run its
    // command as a click would, through the same guards.
    QFETCH(QString, exe);
    QFETCH(QString, object);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, call);
    Rig rig(exe);
    rig.addRow(true);
    QWidget* k = rig.skin->keyOf(object);
    QVERIFY(k);
    QCOMPARE(k->geometry(), rig.skin->objectRect(object));
    QCOMPARE(k->focusPolicy(), Qt::TabFocus);
    k->setFocus();
    QTest::keyClick(k, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(rig.fakes.calls(), call.isEmpty() ? QStringList{} : QStringList{call});
    // A disabled object's key is disabled too: Tab passes over it and a key does nothing.
    rig.skin->setObjectEnabled(object, false);
    QVERIFY(!k->isEnabled());
    QTest::keyClick(k, Qt::Key_Space);
    // The call count after the disabled press must be what the first press left.
    QCOMPARE(rig.fakes.calls().size(), call.isEmpty() ? 0 : 1);
}

// Area objects get no key widget. A button's text is its label, or its spoken name when the label
// is empty. A tooltip appears only on picture-only buttons that have a hint.
void TestCommands::keysFollowTheLayout()
{
    // Each layout's keys stand over its own objects, named and described for assistive
    // technology; picture buttons show their hint as tooltip; a text object reads its text.
    for (const QString& exe : {File, FileVemra, Dvd, DvdVemra}) {
        Rig rig(exe);
        const face::Layout& l = face::LayoutOf(edition::IsDvdEdition(exe), edition::IsVemraBrand(exe));
        for (const face::Object& o : l.objects) {
            QWidget* k = rig.skin->keyOf(o.name);
            if (o.kind == face::Kind::Area) {
                QVERIFY2(!k, qPrintable(o.name));
                continue;
            }
            QVERIFY2(k, qPrintable(exe + " " + o.name));
            QCOMPARE(k->geometry(), o.rect);
            QCOMPARE(k->accessibleDescription(), face::HintOf(o.name));
            if (o.kind == face::Kind::Button) {
                auto* b = qobject_cast<QAbstractButton*>(k);
                QVERIFY(b);
                QCOMPARE(b->text(), o.label.isEmpty() ? face::SpokenName(o) : o.label);
                QVERIFY(!b->text().isEmpty());
                QCOMPARE(b->toolTip().isEmpty(), !face::PictureOnly(o) || face::HintOf(o.name).isEmpty());
            }
        }
        SkinObject* profile = rig.skin->findObject("profilestext");
        profile->setText("MP4 Video (*.mp4)");
        // The profile text's key is a QLabel that takes on the text set on the skin object.
        QCOMPARE(qobject_cast<QLabel*>(rig.skin->keyOf("profilestext"))->text(), QString("MP4 Video (*.mp4)"));
    }
}

// Both menus of the DVD edition are scanned, and an item is checked only where its text appears.
// Convert shows two sequences, and Clear and Exit show none.
void TestCommands::menuItemsShowShortcuts()
{
    // The items whose commands have keyboard shortcuts show them (the keypad's Enter too).
    const std::pair<QString, QStringList> expected[] = {
        {"Add Files", {"Ctrl+O"}}, {"Add Folder", {"Ctrl+Shift+O"}}, {"Remove", {"Del"}},
        {"Convert", {"Ctrl+Return", "Ctrl+Enter"}}, {"Add DVD", {"Ctrl+O"}}, {"Add IFO", {"Ctrl+Shift+O"}},
        {"Clear", {}}, {"Exit", {}}};
    Rig rig(Dvd);
    for (const char* menu : {"pop_file", "pop_dvd"})
        for (QAction* a : rig.commands->menu(menu)->actions())
            for (const auto& [text, keys] : expected)
                if (a->text() == text) {
                    QStringList shown;
                    for (const QKeySequence& k : a->shortcuts())
                        shown << k.toString();
                    QCOMPARE(shown, keys);
                }
}

VC_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
