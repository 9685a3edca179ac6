// The face's design data against what the program uses, for the four layouts: the built skin
// file holds the layout table's objects (names, kinds, places, window actions, in order), and
// the form's controls, placed as the window places them, meet the skin's rectangles: each
// option box under its caption, the stream boxes after theirs, the play bar and its buttons
// under the preview, the profile and output rows beside their controls, the toolbar along the
// list and the hint line under the progress bar.
#include "core/Layout.h"
#include "face/Layouts.h"
#include "tests/support/TestMain.h"
#include "ui/SkinFile.h"
#include "ui/SkinHost.h"
#include "ui/base/MainForm.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

const QString SkinPath = QStringLiteral(VC_PROGRAM_DIR "/skn.skn");
const QString Form = QStringLiteral("popvideoconverter");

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

void layouts()
{
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("vemra");
    QTest::newRow("file") << false << false;
    QTest::newRow("file-vemra") << false << true;
    QTest::newRow("dvd") << true << false;
    QTest::newRow("dvd-vemra") << true << true;
}

} // namespace

class TestFace : public QObject {
    Q_OBJECT
private slots:
    void skinIsTheTable_data() { layouts(); }
    void skinIsTheTable();
    void formMeetsTheSkin_data() { layouts(); }
    void formMeetsTheSkin();
};

void TestFace::skinIsTheTable()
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

void TestFace::formMeetsTheSkin()
{
    QFETCH(bool, dvd);
    QFETCH(bool, vemra);
    const face::Layout& table = face::LayoutOf(dvd, vemra);

    // The window's way: the skin, the form at its designed places, then the layout applied.
    QWidget window;
    window.setFixedSize(designed::windowWidth, designed::windowHeight);
    SkinHost host(&window);
    QString error;
    QVERIFY2(host.loadSkin(SkinPath, Form, &error), qPrintable(error));
    host.applyLayout(SkinLayoutName(dvd, vemra));
    MainForm form = buildMainForm(&window);
    placeControls(form, table.controls, LayoutFor(dvd, vemra));
    auto skinRect = [&](const char* name) {
        const QRect r = host.objectRect(QLatin1String(name));
        if (r.isEmpty())
            qWarning("no skin object \"%s\"", name);
        return r;
    };

    // The controls stand where the table puts them.
    const face::Controls& at = table.controls;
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
        const QRect b = box->geometry(), c = skinRect(caption);
        QVERIFY2(c.left() == b.left() && c.width() == b.width(), caption);
        QVERIFY2(b.top() - c.bottom() >= 1 && b.top() - c.bottom() <= 3, caption);
    }
    // The stream boxes follow their captions on the same row.
    if (dvd) {
        for (const auto& [box, caption] : {std::pair<QWidget*, const char*>{form.cb_audio, "audio"}, {form.cb_subtitle, "subtitle"}}) {
            QVERIFY(!box->isHidden());
            const QRect b = box->geometry(), c = skinRect(caption);
            QVERIFY2(c.top() == b.top() && c.height() == b.height(), caption);
            QVERIFY2(b.left() - c.right() >= 1 && b.left() - c.right() <= 8, caption);
        }
    }
    // The preview: the play bar right under the screen and as wide; its buttons and the time below.
    const QRect screen = form.pl_play->geometry(), bar = skinRect("play_bar");
    QCOMPARE(bar.left(), screen.left());
    QCOMPARE(bar.width(), screen.width());
    QVERIFY(bar.top() > screen.bottom() && bar.top() - screen.bottom() <= 8);
    for (const char* name : {"play", "pause", "stopplay", "play_time"}) {
        const QRect r = skinRect(name);
        QVERIFY2(r.top() > bar.bottom() && r.left() >= screen.left() && r.right() <= screen.right(), name);
    }
    // The profile row: the name and its button on the category icon's row, right of it.
    const QRect icon = form.Panel1->geometry();
    for (const char* name : {"profilestext", "profiles"}) {
        const QRect r = skinRect(name);
        QVERIFY2(r.top() == icon.top() && r.height() == icon.height() && r.left() > icon.right(), name);
    }
    // The output row: browse and open right after the output box.
    const QRect edit = form.ed_output->geometry();
    for (const char* name : {"browse", "open"}) {
        const QRect r = skinRect(name);
        QVERIFY2(r.left() > edit.right() && r.left() - edit.right() <= 40, name);
        QVERIFY2(std::abs(r.top() - edit.top()) <= 1 && std::abs(r.bottom() - edit.bottom()) <= 2, name);
    }
    // The toolbar runs along the list: above it for the vemra brand, below it otherwise.
    const QRect list = form.lv->geometry();
    QRect toolbar;
    for (const face::Object& o : table.objects)
        if (o.look == face::Look::Tool || o.look == face::Look::Primary)
            toolbar |= skinRect(qPrintable(o.name));
    QCOMPARE(toolbar.left(), list.left());
    QVERIFY(toolbar.right() <= list.right() && toolbar.right() > list.right() - 8);
    if (vemra)
        QVERIFY(toolbar.bottom() < list.top() && toolbar.top() > skinRect("title").bottom());
    else
        QVERIFY(toolbar.top() > list.bottom());
    // The hint line under the progress bar, inside the window.
    const QRect hint = skinRect("hint");
    QVERIFY(hint.top() > form.ProgressBar1->geometry().bottom());
    QVERIFY(window.rect().contains(hint));
}

VC_TEST_MAIN(TestFace)
#include "tst_face.moc"
