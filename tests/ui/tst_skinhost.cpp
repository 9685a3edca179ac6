// The skin file and its host: the built skin against the four layouts (names, places beside
// the controls, pictures per state), broken skin files (one message with file and line, plain
// face), the facets, and the mouse events the host reports. The built skin is held to the
// face's layout tables it is drawn from (every object in order, with its kind and place), and
// to the form's controls placed as the window places them: each option box under its caption,
// the stream boxes after theirs, the play bar and its buttons under the preview, the profile
// and output rows beside their controls, the toolbar along the list, the hint line under the
// progress bar, and nothing under a control.
#include "core/Layout.h"
#include "face/Layouts.h"
#include "tests/support/TestMain.h"
#include "tests/ui/Pictures.h"
#include "ui/skin/SkinFile.h"
#include "ui/skin/SkinHost.h"
#include "ui/base/MainForm.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
const QString SkinPath = ProgramDir + QStringLiteral("skn.skn");
const QString Form = QStringLiteral("popvideoconverter");

const QStringList Common = {"title", "caption", "minimize", "close", "settings", "help", "profiles", "profilestext",
                            "browse", "open", "remove", "clear", "converter", "stopconverter", "pauseconverter", "play", "pause",
                            "stopplay", "play_bar", "play_time", "hint", "video_size", "video_quality",
                            "audio_quality", "channels"};
const QStringList FileOnly = {"file", "openfiles", "openfolder"};
const QStringList DvdOnly = {"dvdfile", "dvdopen", "ifoopen", "chapter", "cutter", "audio", "subtitle"};

skin::ObjectType typeOf(face::Kind k)
{
    switch (k) {
    case face::Kind::Area: return skin::ObjectType::Area;
    case face::Kind::Button: return skin::ObjectType::Button;
    case face::Kind::Text: return skin::ObjectType::Text;
    case face::Kind::Slider: return skin::ObjectType::Slider;
    }
    return skin::ObjectType::Area;
}

skin::WindowAction actionOf(face::Action a)
{
    switch (a) {
    case face::Action::None: return skin::WindowAction::None;
    case face::Action::Drag: return skin::WindowAction::Drag;
    case face::Action::Minimize: return skin::WindowAction::Minimize;
    case face::Action::Close: return skin::WindowAction::Close;
    }
    return skin::WindowAction::None;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
}

// A small valid skin in `dir`: one layout with a button, a text, a slider and an area.
QByteArray smallSkin(const QString& dir)
{
    QImage face(200, 100, QImage::Format_ARGB32);
    face.fill(Qt::darkBlue);
    face.save(dir + "/face.png");
    const QColor colours[] = {Qt::gray, Qt::cyan, Qt::darkCyan, Qt::darkGray};
    const char* names[] = {"b.png", "b_hover.png", "b_pressed.png", "b_disabled.png"};
    for (int i = 0; i < 4; ++i) {
        QImage b(40, 20, QImage::Format_ARGB32);
        b.fill(colours[i]);
        b.save(dir + "/" + names[i]);
    }
    QImage toggled(40, 20, QImage::Format_ARGB32);
    toggled.fill(Qt::magenta);
    toggled.save(dir + "/t.png");
    QImage track(100, 10, QImage::Format_ARGB32);
    track.fill(Qt::black);
    track.save(dir + "/track.png");
    QImage thumb(10, 10, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    thumb.save(dir + "/thumb.png");
    return R"({
  "forms": [
    { "name": "popvideoconverter", "width": 200, "height": 100,
      "layouts": [
        { "name": "one", "background": "face.png",
          "objects": [
            { "name": "title", "type": "area", "rect": [0, 0, 200, 20], "action": "drag" },
            { "name": "go", "type": "button", "rect": [10, 30, 40, 20],
              "normal": "b.png", "hover": "b_hover.png", "pressed": "b_pressed.png", "disabled": "b_disabled.png", "toggled": "t.png" },
            { "name": "x", "type": "button", "rect": [160, 0, 40, 20], "action": "close", "normal": "b.png" },
            { "name": "hint", "type": "text", "rect": [60, 30, 130, 20], "size": 12, "color": "#ffffff", "text": "hello" },
            { "name": "play_bar", "type": "slider", "rect": [10, 70, 100, 10], "track": "track.png", "thumb": "thumb.png" },
            { "name": "label", "type": "area", "rect": [120, 60, 60, 30] }
          ]
        },
        { "name": "two", "background": "face.png",
          "objects": [ { "name": "hint", "type": "text", "rect": [0, 50, 200, 20] } ] }
      ]
    }
  ]
}
)";
}

struct Host {
    Host()
    {
        window.setFixedSize(200, 100);
        host = new SkinHost(&window);
    }
    // Loads the small skin and shows the window.
    bool loadSmallSkin()
    {
        write(dir.path() + "/skn.skn", smallSkin(dir.path()));
        if (!host->loadSkin(dir.path() + "/skn.skn", Form, nullptr))
            return false;
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QTemporaryDir dir;
    QWidget window;
    SkinHost* host;
};

} // namespace

class TestSkinHost : public QObject {
    Q_OBJECT
private slots:
    void builtSkin_data();
    void builtSkin();
    void skinIsTheTable_data() { builtSkin_data(); }
    void skinIsTheTable();
    void everyNameOfTheSystem();
    void statesDiffer();
    void layoutSwitches();
    void brokenSkin_data();
    void brokenSkin();
    void faultsCollected_data();
    void faultsCollected();
    void deeplyNested_data();
    void deeplyNested();
    void plainFace();
    void picturesThatCannotBeUsed_data();
    void picturesThatCannotBeUsed();
    void missingLayout();
    void facets();
    void events();
    void disabledButton();
    void twoStateButton();
    void sliderTracking();
    void windowActions();
};

void TestSkinHost::builtSkin_data()
{
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("vemra");
    QTest::newRow("file") << false << false;
    QTest::newRow("file-vemra") << false << true;
    QTest::newRow("dvd") << true << false;
    QTest::newRow("dvd-vemra") << true << true;
}

void TestSkinHost::builtSkin()
{
    QFETCH(bool, dvd);
    QFETCH(bool, vemra);
    QWidget window;
    window.setFixedSize(designed::windowWidth, designed::windowHeight);
    SkinHost host(&window);
    QString error;
    QVERIFY2(host.loadSkin(SkinPath, Form, &error), qPrintable(error));
    host.applyLayout(SkinLayoutName(dvd, vemra));
    QCOMPARE(host.layoutName(), SkinLayoutName(dvd, vemra));
    // The form as the window places it (the picker drops over the face and is left out).
    MainForm form = buildMainForm(&window);
    placeControls(form, face::LayoutOf(dvd, vemra).controls, LayoutFor(dvd, vemra));
    QList<QWidget*> controls = {form.lv, form.ed_output, form.Panel1, form.cb_channel, form.cb_size,
                                form.cb_videobitrate, form.cb_audiobitrate, form.pl_play, form.ProgressBar1};
    if (dvd)
        controls << form.cb_audio << form.cb_subtitle;

    const QStringList names = host.objectNames();
    for (const QString& n : Common + (dvd ? DvdOnly : FileOnly))
        QVERIFY2(names.contains(n), qPrintable(n));
    for (const QString& n : dvd ? FileOnly : DvdOnly)
        QVERIFY2(!names.contains(n), qPrintable(n));

    // Nothing the user works with lies under a control, or under another object.
    const QRect face(0, 0, designed::windowWidth, designed::windowHeight);
    for (const QString& n : names) {
        const QRect r = host.objectRect(n);
        QVERIFY2(face.contains(r), qPrintable(n));
        if (n == "title")
            continue;
        for (const QWidget* c : controls)
            QVERIFY2(!r.intersects(c->geometry()), qPrintable(n + " lies under " + c->objectName()));
        for (const QString& other : names)
            if (other != n && other != "title")
                QVERIFY2(!r.intersects(host.objectRect(other)), qPrintable(n + " overlaps " + other));
    }
    // The popups drop from the left edge of their tabs.
    const int dy = vemra ? 64 : 54;
    QCOMPARE(host.objectRect(dvd ? "dvdfile" : "file").left(), vemra ? 85 : 76);
    QCOMPARE(host.objectRect(dvd ? "dvdfile" : "file").bottom() + 1, dy);
    QCOMPARE(host.objectRect("help").left(), vemra ? 366 : 362);
    QCOMPARE(host.objectRect("help").bottom() + 1, dy);

    // The controls stand where the layout table puts them.
    const face::Controls& at = face::LayoutOf(dvd, vemra).controls;
    const std::pair<QWidget*, QRect> places[] = {
        {form.lv, at.lv}, {form.ProgressBar1, at.ProgressBar1}, {form.cb_channel, at.cb_channel},
        {form.cb_size, at.cb_size}, {form.cb_videobitrate, at.cb_videobitrate},
        {form.cb_audiobitrate, at.cb_audiobitrate}, {form.cb_audio, at.cb_audio}, {form.cb_subtitle, at.cb_subtitle},
        {form.ed_output, at.ed_output}, {form.Panel1, at.Panel1}, {form.pl_play, at.pl_play}, {form.pl_main, at.pl_main}};
    for (const auto& [widget, rect] : places)
        QVERIFY2(widget->geometry() == rect, qPrintable(widget->objectName()));
    for (const QFrame* panel : form.presetPanels)
        QCOMPARE(panel->pos(), at.presetPanels);

    // Each option box lies right under its caption, as wide as it.
    const std::pair<QWidget*, const char*> boxes[] = {{form.cb_channel, "channels"}, {form.cb_size, "video_size"},
                                                      {form.cb_videobitrate, "video_quality"}, {form.cb_audiobitrate, "audio_quality"}};
    for (const auto& [box, caption] : boxes) {
        const QRect b = box->geometry(), c = host.objectRect(caption);
        QVERIFY2(c.left() == b.left() && c.width() == b.width(), caption);
        QVERIFY2(b.top() - c.bottom() >= 1 && b.top() - c.bottom() <= 3, caption);
    }
    // The stream boxes follow their captions on the same row.
    if (dvd) {
        for (const auto& [box, caption] : {std::pair<QWidget*, const char*>{form.cb_audio, "audio"}, {form.cb_subtitle, "subtitle"}}) {
            QVERIFY(!box->isHidden());
            const QRect b = box->geometry(), c = host.objectRect(caption);
            QVERIFY2(c.top() == b.top() && c.height() == b.height(), caption);
            QVERIFY2(b.left() - c.right() >= 1 && b.left() - c.right() <= 8, caption);
        }
    }
    // The preview: the play bar right under the screen and as wide; its buttons and the time below.
    const QRect screen = form.pl_play->geometry(), bar = host.objectRect("play_bar");
    QCOMPARE(bar.left(), screen.left());
    QCOMPARE(bar.width(), screen.width());
    QVERIFY(bar.top() > screen.bottom() && bar.top() - screen.bottom() <= 8);
    for (const char* name : {"play", "pause", "stopplay", "play_time"}) {
        const QRect r = host.objectRect(name);
        QVERIFY2(r.top() > bar.bottom() && r.left() >= screen.left() && r.right() <= screen.right(), name);
    }
    // The profile row: the name and its button on the category icon's row, right of it.
    const QRect icon = form.Panel1->geometry();
    for (const char* name : {"profilestext", "profiles"}) {
        const QRect r = host.objectRect(name);
        QVERIFY2(r.top() == icon.top() && r.height() == icon.height() && r.left() > icon.right(), name);
    }
    // The output row: browse and open right after the output box.
    const QRect edit = form.ed_output->geometry();
    for (const char* name : {"browse", "open"}) {
        const QRect r = host.objectRect(name);
        QVERIFY2(r.left() > edit.right() && r.left() - edit.right() <= 40, name);
        QVERIFY2(std::abs(r.top() - edit.top()) <= 1 && std::abs(r.bottom() - edit.bottom()) <= 2, name);
    }
    // The toolbar runs along the list: above it for the vemra brand, below it otherwise.
    const QRect list = form.lv->geometry();
    QRect toolbar;
    for (const face::Object& o : face::LayoutOf(dvd, vemra).objects)
        if (o.look == face::Look::Tool || o.look == face::Look::Primary)
            toolbar |= host.objectRect(o.name);
    QCOMPARE(toolbar.left(), list.left());
    QVERIFY(toolbar.right() <= list.right() && toolbar.right() > list.right() - 8);
    if (vemra)
        QVERIFY(toolbar.bottom() < list.top() && toolbar.top() > host.objectRect("title").bottom());
    else
        QVERIFY(toolbar.top() > list.bottom());
    // The hint line under the progress bar, inside the window.
    const QRect hint = host.objectRect("hint");
    QVERIFY(hint.top() > form.ProgressBar1->geometry().bottom());
    QVERIFY(window.rect().contains(hint));
}

void TestSkinHost::skinIsTheTable()
{
    QFETCH(bool, dvd);
    QFETCH(bool, vemra);
    const face::Layout& table = face::LayoutOf(dvd, vemra);
    QCOMPARE(table.name, SkinLayoutName(dvd, vemra));

    QString error;
    const std::optional<skin::FormDef> form = skin::readSkinForm(SkinPath, Form, &error);
    QVERIFY2(form, qPrintable(error));
    QCOMPARE(form->size, QSize(designed::windowWidth, designed::windowHeight));
    const auto drawn = std::find_if(form->layouts.begin(), form->layouts.end(),
                                    [&](const skin::LayoutDef& l) { return l.name == table.name; });
    QVERIFY(drawn != form->layouts.end());

    QList<const face::Object*> named;
    for (const face::Object& o : table.objects)
        if (!o.name.isEmpty())
            named.append(&o);
    QCOMPARE(drawn->objects.size(), named.size());
    for (qsizetype i = 0; i < named.size(); ++i) {
        const skin::ObjectDef& d = drawn->objects[i];
        const face::Object& o = *named[i];
        QCOMPARE(d.name, o.name);
        QVERIFY2(d.rect == o.rect, qPrintable(o.name));
        QVERIFY2(d.type == typeOf(o.kind), qPrintable(o.name));
        QVERIFY2(d.action == actionOf(o.action), qPrintable(o.name));
        if (o.kind == face::Kind::Text)
            QCOMPARE(d.text, o.label);
    }
}

void TestSkinHost::everyNameOfTheSystem()
{
    // Each name of the click and hint tables, and the four display objects, is in the skin.
    QWidget window;
    window.setFixedSize(designed::windowWidth, designed::windowHeight);
    SkinHost host(&window);
    QVERIFY(host.loadSkin(SkinPath, Form, nullptr));
    for (const QString& n : Common + FileOnly + DvdOnly)
        QVERIFY2(host.findObject(n), qPrintable(n));
    QVERIFY(!host.findObject("Play"));  // names are compared exactly
}

void TestSkinHost::statesDiffer()
{
    QString error;
    const std::optional<skin::FormDef> form = skin::readSkinForm(SkinPath, Form, &error);
    QVERIFY2(form, qPrintable(error));
    QCOMPARE(form->layouts.size(), 4);
    for (const skin::LayoutDef& l : form->layouts)
        for (const skin::ObjectDef& o : l.objects) {
            if (o.type != skin::ObjectType::Button)
                continue;
            std::array<QImage, 4> state;
            for (int st = 0; st < 4; ++st)
                state[st] = QImage(o.pictures[st].file);
            const int area = o.rect.width() * o.rect.height();
            // Hover and pressed must be plainly visible: a good share of the button changes.
            for (int st : {skin::Hover, skin::Pressed, skin::Disabled})
                QVERIFY2(differingPixels(state[skin::Normal], state[st]) > area / 20,
                         qPrintable(QString("%1/%2 state %3").arg(l.name, o.name).arg(st)));
            QVERIFY2(differingPixels(state[skin::Hover], state[skin::Pressed]) > area / 20, qPrintable(o.name));
            // The two-state button reads otherwise in its second state, in every state.
            if (o.name == QLatin1String("pauseconverter"))
                for (int st = 0; st < 4; ++st)
                    QVERIFY2(differingPixels(state[st], QImage(o.toggledPictures[st].file)) > area / 20,
                             qPrintable(QString("%1/%2 toggled state %3").arg(l.name, o.name).arg(st)));
        }
}

void TestSkinHost::layoutSwitches()
{
    // Only the layout on screen holds its pictures: one left and shown again is read again.
    QWidget window;
    window.setFixedSize(designed::windowWidth, designed::windowHeight);
    SkinHost host(&window);
    QVERIFY(host.loadSkin(SkinPath, Form, nullptr));
    QList<QImage> faces;
    for (const char* name : {"file", "dvd-vemra", "file"}) {
        host.applyLayout(name);
        faces.append(host.grab().toImage());
    }
    QCOMPARE(faces[2], faces[0]);
    QVERIFY(differingPixels(faces[0], faces[1]) > designed::windowWidth * designed::windowHeight / 10);
}

void TestSkinHost::brokenSkin_data()
{
    QTest::addColumn<QByteArray>("replace");  // text of the small skin to replace ...
    QTest::addColumn<QByteArray>("with");     // ... with this
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("lost");  // the object left out of layout "one"; empty: the file cannot be used; "-": none
    QTest::newRow("missing comma") << QByteArray("\"rect\": [0, 0, 200, 20], \"action\"") << QByteArray("\"rect\": [0, 0, 200, 20] \"action\"") << 7 << "expected \",\" or \"}\"" << "";
    QTest::newRow("unknown type") << QByteArray("\"type\": \"button\", \"rect\": [10") << QByteArray("\"type\": \"buton\", \"rect\": [10") << 8 << "unknown object type \"buton\"" << "go";
    // A button's picture that cannot be used costs nothing: the button takes the built-in look.
    QTest::newRow("missing picture") << QByteArray("\"normal\": \"b.png\" }") << QByteArray("\"normal\": \"nowhere.png\" }") << 10 << "cannot read the picture \"nowhere.png\"" << "-";
    QTest::newRow("picture of the wrong size") << QByteArray("[160, 0, 40, 20]") << QByteArray("[160, 0, 30, 20]") << 10 << "is 40x20, its place is 30x20" << "-";
    QTest::newRow("outside the form") << QByteArray("[60, 30, 130, 20]") << QByteArray("[160, 30, 130, 20]") << 11 << "does not lie inside the form" << "hint";
    QTest::newRow("unknown key") << QByteArray("\"size\": 12,") << QByteArray("\"fontsize\": 12,") << 11 << "unknown key \"fontsize\"" << "hint";
    QTest::newRow("bad colour") << QByteArray("#ffffff") << QByteArray("#ffffzz") << 11 << "is not a colour" << "hint";
    QTest::newRow("unclosed text") << QByteArray("\"text\": \"hello\"") << QByteArray("\"text\": \"hello") << 11 << "a text runs past the end of its line" << "";
    QTest::newRow("no such form") << QByteArray("\"name\": \"popvideoconverter\"") << QByteArray("\"name\": \"other\"") << 2 << "no form named \"popvideoconverter\"" << "";
    QTest::newRow("cut short") << QByteArray("      ]\n    }\n  ]\n}\n") << QByteArray("      ]\n") << 19 << "the file ends too early" << "";
    QTest::newRow("duplicate object") << QByteArray("\"name\": \"label\"") << QByteArray("\"name\": \"go\"") << 13 << "object \"go\" given twice" << "label";
    QTest::newRow("no background") << QByteArray("\"background\": \"face.png\",\n          \"objects\": [\n            { \"name\": \"title\"")
                                   << QByteArray("\"background\": \"none.png\",\n          \"objects\": [\n            { \"name\": \"title\"") << 5
                                   << "cannot read the picture \"none.png\"" << "*";  // layout "one" goes, "two" stays
}

void TestSkinHost::brokenSkin()
{
    // One fault: the message names the file, the line and what is wrong. A fault inside an
    // object costs that object alone; a fault in the text or the form costs the file.
    QFETCH(QByteArray, replace);
    QFETCH(QByteArray, with);
    QFETCH(int, line);
    QFETCH(QString, says);
    QFETCH(QString, lost);
    QTemporaryDir dir;
    QByteArray text = smallSkin(dir.path());
    QVERIFY(text.contains(replace));
    text.replace(replace, with);
    write(dir.path() + "/skn.skn", text);

    Host h;
    QString error;
    QCOMPARE(h.host->loadSkin(dir.path() + "/skn.skn", Form, &error), !lost.isEmpty());
    QVERIFY2(error.contains(dir.path() + "/skn.skn"), qPrintable(error));
    QVERIFY2(error.contains(QString("line %1:").arg(line)), qPrintable(error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(error.count(QLatin1String("line ")), 1);
    QCOMPARE(h.host->isLoaded(), !lost.isEmpty());
    if (lost.isEmpty()) {
        QVERIFY(!h.host->findObject("hint"));
        QVERIFY(!h.host->findObject("play_bar"));
        return;
    }
    if (lost == "*") {
        QCOMPARE(h.host->layoutName(), QString("two"));
        QCOMPARE(h.host->objectNames(), QStringList{"hint"});
        return;
    }
    h.host->applyLayout("one");
    QStringList kept{"title", "go", "x", "hint", "play_bar", "label"};
    if (lost == "label")
        kept.removeLast();  // the second "go" is the one left out
    else
        kept.removeOne(lost);  // "-": none
    QCOMPARE(h.host->objectNames(), kept);
}

void TestSkinHost::faultsCollected_data()
{
    QTest::addColumn<int>("faults");
    QTest::newRow("one") << 1;
    QTest::newRow("five") << 5;
    QTest::newRow("thirty") << 30;
}

void TestSkinHost::faultsCollected()
{
    // Every fault is found, each with its line; the first twenty are kept and the message names
    // the file and the first of them. The objects without a fault are all kept.
    QFETCH(int, faults);
    QTemporaryDir dir;
    QByteArray text = smallSkin(dir.path());
    QByteArray bad;
    QList<int> lines;
    const int firstLine = text.left(text.indexOf("{ \"name\": \"label\"")).count('\n') + 1;
    for (int i = 0; i < faults; ++i) {
        // Faults of several kinds, one object each.
        const char* kinds[] = {"\"type\": \"buton\", \"rect\": [1, 1, 5, 5]", "\"type\": \"area\", \"rect\": [1, 1, 500, 5]",
                               "\"type\": \"text\", \"rect\": [1, 1, 5, 5], \"colour\": \"red\""};
        bad += QByteArray("            { \"name\": \"bad") + QByteArray::number(i) + "\", " + kinds[i % 3] + " },\n";
        lines.append(firstLine + i);
    }
    text.replace("            { \"name\": \"label\"", bad + "            { \"name\": \"label\"");
    write(dir.path() + "/skn.skn", text);

    const skin::SkinReading r = skin::readSkin(dir.path() + "/skn.skn", Form);
    QVERIFY(r.form);
    QCOMPARE(r.total, faults);
    QCOMPARE(r.faults.size(), std::min(faults, skin::MaxFaults));
    for (int i = 0; i < r.faults.size(); ++i)
        QCOMPARE(r.faults[i].line, lines[i]);
    QStringList names;
    for (const skin::ObjectDef& o : r.form->layouts[0].objects)
        names << o.name;
    QCOMPARE(names, QStringList({"title", "go", "x", "hint", "play_bar", "label"}));

    const QString message = skin::faultMessage(dir.path() + "/skn.skn", r);
    QVERIFY2(message.startsWith(QString("Parts of the skin \"%1/skn.skn\" cannot be used").arg(dir.path())), qPrintable(message));
    for (int i = 0; i < std::min(faults, skin::ShownFaults); ++i)
        QVERIFY2(message.contains(QString("line %1: ").arg(lines[i])), qPrintable(message));
    QCOMPARE(message.count(QLatin1String("line ")), std::min(faults, skin::ShownFaults));
    if (faults == 1)
        QCOMPARE(message, QString("Parts of the skin \"%1/skn.skn\" cannot be used, line %2: unknown object type \"buton\" "
                                  "(button, text, slider or area).").arg(dir.path()).arg(lines[0]));
    else
        QVERIFY2(message.contains(QString(", %1 faults:\n").arg(faults)), qPrintable(message));
    QCOMPARE(message.endsWith(QString("and %1 more.").arg(faults - skin::ShownFaults)), faults > skin::ShownFaults);
}

void TestSkinHost::deeplyNested_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("lists") << QByteArray(30000, '[') << 1;
    QByteArray forms = "{\n";
    for (int i = 0; i < 20000; ++i)
        forms += "\"forms\": {";
    QTest::newRow("objects, from line 2") << forms << 2;
    QByteArray closed = QByteArray(65, '[') + QByteArray(65, ']');
    QTest::newRow("one level too deep, closed") << closed << 1;
}

void TestSkinHost::deeplyNested()
{
    // A hostile skin file is one more broken skin: a message with file and line, no crash.
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QTemporaryDir dir;
    write(dir.path() + "/skn.skn", text);
    QString error;
    QVERIFY(!skin::readSkinForm(dir.path() + "/skn.skn", Form, &error));
    QCOMPARE(error, QString("Cannot load the skin \"%1/skn.skn\", line %2: lists and objects are nested more than 64 levels deep.")
                        .arg(dir.path()).arg(line));
}

void TestSkinHost::plainFace()
{
    Host h;
    h.window.setWindowTitle("Video Converter");
    QString error;
    QVERIFY(!h.host->loadSkin("/nonexistent/skn.skn", Form, &error));
    QCOMPARE(error, QString("Cannot load the skin \"/nonexistent/skn.skn\": the file does not exist."));
    // A face to move and close the window remains; the display objects are absent.
    QCOMPARE(h.host->objectNames(), QStringList({"title", "caption", "minimize", "close"}));
    for (const char* n : {"profilestext", "play_time", "hint", "play_bar"})
        QVERIFY(!h.host->findObject(n));
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    QSignalSpy close(h.host, &SkinHost::closeRequested);
    QTest::mouseClick(h.host, Qt::LeftButton, {}, h.host->objectRect("close").center());
    QCOMPARE(close.count(), 1);
    // A good skin loaded later replaces the plain face.
    QTemporaryDir dir;
    write(dir.path() + "/skn.skn", smallSkin(dir.path()));
    QVERIFY(h.host->loadSkin(dir.path() + "/skn.skn", Form, &error));
    QVERIFY(h.host->findObject("hint"));
}

void TestSkinHost::picturesThatCannotBeUsed_data()
{
    // How a picture of the small skin is spoiled, what the message says (with the file's name),
    // and how the object it belongs to looks afterwards.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("look");  // "plain": a push button; else the state showing b.png in its place
    QTest::newRow("hover missing") << "b_hover.png" << "remove" << "cannot read the picture \"b_hover.png\"; button \"go\" shows its normal picture instead" << "hover";
    QTest::newRow("disabled a FIFO") << "b_disabled.png" << "fifo" << "the picture \"b_disabled.png\" is not a regular file; button \"go\" shows its normal picture instead" << "disabled";
    QTest::newRow("pressed cut in half") << "b_pressed.png" << "half" << "cannot decode the picture \"b_pressed.png\"; button \"go\" shows its normal picture instead" << "pressed";
    QTest::newRow("hover altered inside") << "b_hover.png" << "alter" << "cannot decode the picture \"b_hover.png\"; button \"go\" shows its normal picture instead" << "hover";
    QTest::newRow("normal cut in half") << "b.png" << "half" << "cannot decode the picture \"b.png\"; button \"go\" takes the built-in look" << "plain";
    QTest::newRow("normal a FIFO") << "b.png" << "fifo" << "the picture \"b.png\" is not a regular file; button \"go\" takes the built-in look" << "plain";
    QTest::newRow("track cut in half") << "track.png" << "half" << "cannot decode the picture \"track.png\"; slider \"play_bar\" is drawn plainly" << "normal";
    QTest::newRow("background cut in half") << "face.png" << "half" << "cannot decode the picture \"face.png\"; layout \"one\" is drawn on a plain background" << "normal";
}

void TestSkinHost::picturesThatCannotBeUsed()
{
    // Every object stays, in a usable look, and the fault is told with the file's name; a
    // picture that is not a regular file is never opened (a FIFO would hold the start up).
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(QString, says);
    QFETCH(QString, look);
    Host h;
    const QString dir = h.dir.path();
    write(dir + "/skn.skn", smallSkin(dir));
    const QString path = dir + "/" + file;
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    f.close();
    if (damage == "remove") {
        QVERIFY(QFile::remove(path));
    } else if (damage == "fifo") {
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (damage == "half") {
        QVERIFY(QFile::resize(path, bytes.size() / 2));
    } else {
        // The header stays, the compressed pixels change.
        const int idat = int(bytes.indexOf("IDAT"));
        QVERIFY(idat > 0);
        const int length = uchar(bytes[idat - 2]) << 8 | uchar(bytes[idat - 1]);
        for (int i = idat + 4; i < idat + 4 + length; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
        write(path, bytes);
    }

    QString error;
    QVERIFY2(h.host->loadSkin(dir + "/skn.skn", Form, &error), qPrintable(error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QVERIFY2(error.startsWith(QString("Parts of the skin \"%1/skn.skn\" cannot be used").arg(dir)), qPrintable(error));
    QCOMPARE(h.host->objectNames(), QStringList({"title", "go", "x", "hint", "play_bar", "label"}));
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    const QImage face = h.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect go = h.host->objectRect("go");
    auto *button = qobject_cast<QPushButton*>(h.host->keyOf("go"));
    if (look == "plain") {
        // A push button as the built-in face has, in the button's place, that clicks.
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->geometry(), go);
        QSignalSpy clicked(h.host, &SkinHost::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The close button keeps the plain face's glyph, drawn over the whole of its place.
        const QRect x = h.host->objectRect("x");
        QVERIFY(face.pixelColor(x.topLeft() + QPoint(1, 1)) != QColor(Qt::darkBlue));
    } else {
        // In every state the button shows a picture, never a hole in the face; the state whose
        // picture was spoiled shows the normal one (b.png, grey).
        QVERIFY(!button);
        h.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        const auto shown = [&] { return h.window.grab().toImage().pixelColor(go.center()); };
        QMap<QString, QColor> states;
        h.host->keyOf("go")->setFocus();  // the hover look
        states["hover"] = shown();
        h.host->keyOf("go")->clearFocus();
        states["normal"] = shown();
        h.host->setObjectEnabled("go", false);
        states["disabled"] = shown();
        h.host->setObjectEnabled("go", true);
        QTest::mouseMove(h.host, go.center());
        QTest::mousePress(h.host, Qt::LeftButton, {}, go.center());
        states["pressed"] = shown();
        QTest::mouseRelease(h.host, Qt::LeftButton, {}, go.center());
        QCOMPARE(states["normal"], QColor(Qt::gray));
        for (auto it = states.begin(); it != states.end(); ++it)
            QVERIFY2(it.value() != QColor(Qt::darkBlue) && it.value().alpha() == 255, qPrintable(it.key()));
        if (states.contains(look))
            QCOMPARE(states[look], QColor(Qt::gray));
    }
    // The slider shows a track and a thumb; the face is never left empty.
    const QRect bar = h.host->objectRect("play_bar");
    bool drawn = false;
    for (int x = bar.left(); x <= bar.right() && !drawn; ++x)
        drawn = face.pixelColor(x, bar.center().y()) != face.pixelColor(0, 99);
    QVERIFY(drawn);
    // A second look at the same layout tells nothing again.
    h.host->applyLayout("one");
    QCOMPARE(h.host->takeFaultMessage(), QString());
}

void TestSkinHost::missingLayout()
{
    // Asked for a layout the skin lacks, the host says so once and keeps a plain face: the
    // window then draws its built-in face for that layout, never another layout's objects.
    Host h;
    write(h.dir.path() + "/skn.skn", smallSkin(h.dir.path()));
    QString error;
    QVERIFY(!h.host->loadSkin(h.dir.path() + "/skn.skn", Form, &error, "file"));
    QCOMPARE(error, QString("Cannot load the skin \"%1/skn.skn\", line 3: the form has no layout \"file\".").arg(h.dir.path()));
    QVERIFY(!h.host->isLoaded());
    QVERIFY(!h.host->findObject("go"));
    QVERIFY(h.host->loadSkin(h.dir.path() + "/skn.skn", Form, &error, "two"));
    QCOMPARE(error, QString());
    QCOMPARE(h.host->layoutName(), QString("two"));
}

void TestSkinHost::facets()
{
    Host h;
    QVERIFY(h.loadSmallSkin());
    SkinObject* hint = h.host->findObject("hint");
    SkinObject* bar = h.host->findObject("play_bar");
    QVERIFY(hint && bar);
    QCOMPARE(hint->name(), QString("hint"));
    QCOMPARE(h.host->objectText("hint"), QString("hello"));

    const QImage before = h.host->grab().toImage();
    hint->setText("Welcome to use AVI Converter.");
    hint->redraw();
    bar->setPosition(10000);
    bar->redraw();
    QTRY_VERIFY(h.host->grab().toImage() != before);
    const QImage after = h.host->grab().toImage();
    QVERIFY(differingPixels(before.copy(60, 30, 130, 20), after.copy(60, 30, 130, 20)) > 20);  // the text
    QVERIFY(after.pixel(105, 75) == qRgb(255, 255, 255));  // the thumb at the right end
    QVERIFY(after.pixel(15, 75) != qRgb(255, 255, 255));

    bar->setPosition(-5);
    QCOMPARE(bar->position(), 0);
    bar->setPosition(12345);
    QCOMPARE(bar->position(), 10000);

    // Handles survive a change of layout; what was written stays.
    h.host->applyLayout("two");
    QCOMPARE(h.host->findObject("hint"), hint);
    QCOMPARE(h.host->objectText("hint"), QString("Welcome to use AVI Converter."));
    QCOMPARE(h.host->objectRect("hint"), QRect(0, 50, 200, 20));
    QVERIFY(h.host->objectRect("go").isNull());
    bar->redraw();  // not in this layout: nothing to draw, no harm
    h.host->applyLayout("no such layout");
    QCOMPARE(h.host->layoutName(), QString("one"));
}

void TestSkinHost::events()
{
    Host h;
    QVERIFY(h.loadSmallSkin());
    QStringList seen;
    connect(h.host, &SkinHost::mouseDown, [&](const QString& n, Qt::MouseButton b, int, int) { seen << "down " + n + (b == Qt::RightButton ? " right" : ""); });
    connect(h.host, &SkinHost::mouseUp, [&](const QString& n, Qt::MouseButton, int, int) { seen << "up " + n; });
    connect(h.host, &SkinHost::clicked, [&](const QString& n) { seen << "click " + n; });
    connect(h.host, &SkinHost::mouseMoved, [&](const QString& n, int, int) { seen << "move " + n; });

    const QImage normal = h.host->grab().toImage();
    QTest::mouseMove(h.host, QPoint(30, 40));
    QTRY_COMPARE(h.host->grab().toImage().pixel(30, 40), QColor(Qt::cyan).rgb());  // hover picture
    QTest::mousePress(h.host, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(h.host->grab().toImage().pixel(30, 40), QColor(Qt::darkCyan).rgb());  // pressed picture
    QTest::mouseRelease(h.host, Qt::LeftButton, {}, QPoint(31, 41));
    QCOMPARE(seen, QStringList({"move go", "down go", "up go", "click go"}));
    Q_UNUSED(normal);

    // Released elsewhere: no click. The right button: no click. The bare face has no name.
    seen.clear();
    QTest::mousePress(h.host, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(h.host, Qt::LeftButton, {}, QPoint(150, 90));
    QTest::mouseClick(h.host, Qt::RightButton, {}, QPoint(30, 40));
    QTest::mouseMove(h.host, QPoint(100, 90));
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(100, 90));
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(130, 70));
    QCOMPARE(seen, QStringList({"down go", "up go", "down go right", "up go", "move ", "down ", "up ", "down label", "up label", "click label"}));
}

void TestSkinHost::disabledButton()
{
    Host h;
    QVERIFY(h.loadSmallSkin());
    QSignalSpy clicks(h.host, &SkinHost::clicked);
    h.host->setObjectEnabled("go", false);
    QVERIFY(!h.host->isObjectEnabled("go"));
    QTRY_COMPARE(h.host->grab().toImage().pixel(30, 40), QColor(Qt::darkGray).rgb());
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(clicks.count(), 0);
    h.host->setObjectEnabled("go", true);
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(clicks.count(), 1);
}

// A button with "toggled" pictures shows them while set (states it lacks show "toggled"); it
// reports its clicks in both states. A button without them looks the same either way.
void TestSkinHost::twoStateButton()
{
    Host h;
    QVERIFY(h.loadSmallSkin());
    QSignalSpy clicks(h.host, &SkinHost::clicked);
    auto colourAt = [&](QPoint p) { return QColor(h.host->grab().toImage().pixel(p)); };
    h.host->findObject("go")->setToggled(true);
    QVERIFY(h.host->isObjectToggled("go"));
    QTRY_COMPARE(colourAt(QPoint(30, 40)), QColor(Qt::magenta));
    QTest::mouseMove(h.host, QPoint(30, 40));
    QTRY_COMPARE(colourAt(QPoint(30, 40)), QColor(Qt::magenta));
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(clicks.count(), 1);
    h.host->findObject("go")->setToggled(false);
    QTest::mouseMove(h.host, QPoint(100, 90));
    if (QWidget* focused = QApplication::focusWidget())  // the clicked button's focus shows as hover
        focused->clearFocus();
    QTRY_COMPARE(colourAt(QPoint(30, 40)), QColor(Qt::gray));
    h.host->findObject("x")->setToggled(true);
    QTRY_COMPARE(colourAt(QPoint(180, 10)), QColor(Qt::gray));
}

void TestSkinHost::sliderTracking()
{
    Host h;
    QVERIFY(h.loadSmallSkin());
    SkinObject* bar = h.host->findObject("play_bar");
    bool track = false;
    int positionAtRelease = -1;
    connect(h.host, &SkinHost::mouseDown, [&](const QString&, Qt::MouseButton, int, int) {
        if (track)
            h.host->trackSlider();
    });
    connect(h.host, &SkinHost::mouseUp, [&](const QString&, Qt::MouseButton, int, int) { positionAtRelease = bar->position(); });

    // Not tracked: the press leaves the position alone.
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(60, 75));
    QCOMPARE(bar->position(), 0);

    // Tracked: the thumb follows the mouse, and the release reports the last place.
    track = true;
    QTest::mousePress(h.host, Qt::LeftButton, {}, QPoint(15, 75));  // thumb centred at the left end
    QCOMPARE(bar->position(), 0);
    QTest::mouseMove(h.host, QPoint(60, 75));
    QCOMPARE(bar->position(), 5000);
    QTest::mouseRelease(h.host, Qt::LeftButton, {}, QPoint(200 - 1, 75));
    QCOMPARE(positionAtRelease, 10000);
    // After the release the bar no longer follows.
    QTest::mouseMove(h.host, QPoint(30, 75));
    QCOMPARE(bar->position(), 10000);
}

void TestSkinHost::windowActions()
{
    Host h;
    h.window.move(50, 60);
    QVERIFY(h.loadSmallSkin());
    QVERIFY(h.window.windowFlags() & Qt::FramelessWindowHint);
    QSignalSpy clicks(h.host, &SkinHost::clicked);
    QSignalSpy close(h.host, &SkinHost::closeRequested);
    QTest::mouseClick(h.host, Qt::LeftButton, {}, QPoint(180, 10));
    QCOMPARE(close.count(), 1);
    QCOMPARE(clicks.count(), 0);

    // Dragging the title strip moves the window.
    const QPoint start = h.window.pos();
    QTest::mousePress(h.host, Qt::LeftButton, {}, QPoint(50, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), h.host->mapToGlobal(QPointF(80, 30)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(h.host, &move);
    QTest::mouseRelease(h.host, Qt::LeftButton, {}, QPoint(80, 30));
    QTRY_COMPARE(h.window.pos(), start + QPoint(30, 20));
}

VC_TEST_MAIN(TestSkinHost)
#include "tst_skinhost.moc"
