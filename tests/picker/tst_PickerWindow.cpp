// The picker's widgets on a window of the main form's controls: every piece under its name and
// in its place, mouse moves and clicks reaching the logic, the built pictures shown, and the
// single-format layouts applied to the real panels.
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"

#include "face/LayoutTables.h"
#include "ui/profiles/PictureButton.h"
#include "ui/profiles/Picker.h"
#include "ui/base/MainForm.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace picker;

namespace {

struct RecordingProfiles : ProfilesPort {
    AppState* state = nullptr;
    QList<int> selected;
    QList<int> profileIdSeen;
    void SelectProfile(int p) override
    {
        selected << p;
        profileIdSeen << state->ProfileId;
        state->AppliedProfileId = p;
    }
};

struct Window {
    QWidget widget;
    MainForm form = buildMainForm(&widget);
    AppState state;
    ScriptedPrompt prompt;
    RecordingProfiles profiles;
    MainContext ctx;
    Picker picker{ctx};

    explicit Window(const QString& exe, int profileId = 1, const QString& programDir = QStringLiteral(VC_PROGRAM_DIR "/"))
        : ctx{state, form, prompt, programDir}
    {
        widget.resize(designed::windowWidth, designed::windowHeight);
        profiles.state = &state;
        ctx.profiles = &profiles;
        ctx.picker = &picker;
        state.ExeFileName = exe;
        state.ProfileId = state.AppliedProfileId = profileId;
        state.CategoryId = 1;
        picker.ClosePicker();
        for (int n = 1; n <= 132; ++n)
            picker.RestoreButton(n);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }

    QFrame* panel(int p) const { return form.presetPanels[static_cast<std::size_t>(p)]; }
    // Two moves: a move to where the pointer already is would be dropped.
    void moveOnto(QWidget* target)
    {
        QTest::mouseMove(target, QPoint(1, 1));
        QTest::mouseMove(target, target->rect().center());
    }
};

QImage picture(const QString& relative)
{
    return QImage(QStringLiteral(VC_PROGRAM_DIR "/") + relative).convertToFormat(QImage::Format_RGB32);
}

QImage shown(const PictureButton* b)
{
    return b->picture().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPickerWindow : public QObject {
    Q_OBJECT
private slots:
    void piecesInPlace();
    void mouseThroughTheFullPicker();
    void standAlonePanels_data();
    void standAlonePanels();
    void previewPanelInVemraBrand();
    void picturesReadWhenShown();
    void keyboardThroughTheFullPicker();
    void keyboardOnStandAlonePanels_data();
    void keyboardOnStandAlonePanels();
    void piecesNamedForScreenReaders();
};

namespace {

// A key to whatever has the focus, as the keyboard gives it.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

} // namespace

void TestPickerWindow::keyboardThroughTheFullPicker()
{
    Window w(QStringLiteral("Video Converter"));
    // The box the focus was on before: it gets the focus back, and no key reaches it meanwhile.
    auto* before = new QPushButton(QStringLiteral("Choose Profile"), &w.widget);
    before->setGeometry(5, 5, 60, 20);
    before->show();
    before->setFocus();
    w.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));

    w.picker.OpenPicker(w.state.AppliedProfileId);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(1));  // the current profile
    QVERIFY(w.picker.PickerOpen());

    // Left to the column, down two categories: each shows its panel as a hover would.
    press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), w.picker.categoryImage(1));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.picker.categoryImage(3));
    QVERIFY(w.panel(pl_ipod)->isVisible() && !w.panel(pl_video1)->isVisible());
    QVERIFY(w.picker.categoryImage(3)->highlighted());
    // Right goes into the panel, Down to the second profile, Enter chooses it.
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(27));
    press(Qt::Key_Down);
    QCOMPARE(w.state.ProfileId, 28);
    QVERIFY(w.picker.button(28)->highlighted());
    press(Qt::Key_Return);
    QCOMPARE(w.profiles.selected, QList<int>{28});
    QVERIFY(!w.picker.PickerOpen());
    QCOMPARE(QApplication::focusWidget(), before);

    // Into a group: the first video page, opener 3 by Down, Right opens its panel and enters it.
    w.picker.OpenPicker(w.state.AppliedProfileId);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(28));
    press(Qt::Key_Left);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.picker.categoryImage(1));
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(1));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(3));
    QVERIFY(w.panel(pl_mpeg)->isVisible());
    // Left from the group goes back to its opener (the group closes as on a hover), Right
    // opens it again.
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(110));
    press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(3));
    press(Qt::Key_Right);
    QVERIFY(w.panel(pl_mpeg)->isVisible());
    press(Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(116));  // 117 is a nameless piece
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(114));
    press(Qt::Key_Space);
    QCOMPARE(w.profiles.selected, (QList<int>{28, 114}));
    QCOMPARE(QApplication::focusWidget(), before);

    // Page keys turn the pages; Tab stays inside the open picker; Escape closes it unchosen.
    w.picker.OpenPicker(w.state.AppliedProfileId);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(114));
    press(Qt::Key_Left);   // the opener
    press(Qt::Key_PageDown);
    QVERIFY(w.panel(pl_video2)->isVisible() && !w.panel(pl_video1)->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.picker.button(8));
    press(Qt::Key_PageUp);
    QVERIFY(w.panel(pl_video1)->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.picker.button(1));
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        QVERIFY(qobject_cast<PictureButton*>(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget()->isVisible());
    }
    press(Qt::Key_Escape);
    QVERIFY(!w.picker.PickerOpen());
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(w.state.ProfileId, 114);
    QCOMPARE(w.profiles.selected, (QList<int>{28, 114}));
    QVERIFY(w.prompt.messages.isEmpty());
}

void TestPickerWindow::keyboardOnStandAlonePanels_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");  // the last the keyboard reaches
    QTest::newRow("iPod") << "iPod Video Converter" << 27 << 32;
    QTest::newRow("MP3") << "MP3 Converter" << 15 << 21;
    QTest::newRow("AVI") << "AVI Converter" << 102 << 108;
}

void TestPickerWindow::keyboardOnStandAlonePanels()
{
    QFETCH(QString, exe);
    QFETCH(int, first);
    QFETCH(int, last);
    Window w(exe, first);
    w.widget.setFocus();
    w.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.picker.OpenPicker(first);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(first));
    press(Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), w.picker.button(last));
    press(Qt::Key_Return);
    QCOMPARE(w.profiles.selected, QList<int>{last});
    QVERIFY(!w.picker.PickerOpen());
}

void TestPickerWindow::piecesNamedForScreenReaders()
{
    Window w(QStringLiteral("Video Converter"));
    const struct { PictureButton* piece; const char* name; const char* description; } named[] = {
        {w.picker.categoryImage(1), "General Video", "Category"},
        {w.picker.categoryImage(7), "PSP / PS3", "Category"},
        {w.picker.button(1), "ASF-Advanced Streaming Format", "*.asf"},
        {w.picker.button(2), "AVI Video Formats", "Group: DivX, XviD, H.264, ..."},
        {w.picker.button(112), "Video CD - MPEG PS Format", "*.mpg, MPEG Video Formats"},
        {w.picker.button(22), "AIFF-Audio Interchange File Format", "*.aiff"},
        {w.picker.link(PageLink::Image94), "Next", "Page 2 of 2"},
        {w.picker.link(PageLink::Image5), "Back", "Page 1 of 2"},
    };
    for (const auto& n : named) {
        QCOMPARE(n.piece->accessibleName(), QLatin1String(n.name));
        QCOMPARE(n.piece->accessibleDescription(), QLatin1String(n.description));
        QCOMPARE(n.piece->focusPolicy(), Qt::TabFocus);
    }
    // Every piece the keyboard reaches has a name; the nameless and the pictures are passed by.
    for (int n = 1; n <= 132; ++n) {
        PictureButton* b = w.picker.button(n);
        QCOMPARE(b->focusPolicy() != Qt::NoFocus, KeyboardReachable(n));
        QCOMPARE(b->accessibleName().isEmpty(), !KeyboardReachable(n));
    }
    QVERIFY(!KeyboardReachable(33) && !KeyboardReachable(109) && !KeyboardReachable(13));
}

void TestPickerWindow::piecesInPlace()
{
    Window w(QStringLiteral("Video Converter"));
    for (int n = 1; n <= 132; ++n) {
        const int p = PanelOfButton(n);
        auto* b = w.panel(p)->findChild<PictureButton*>(QStringLiteral("btim_%1").arg(n), Qt::FindDirectChildrenOnly);
        QVERIFY2(b, qPrintable(QString::number(n)));
        QCOMPARE(b, w.picker.button(n));
        QCOMPARE(b->geometry(), ButtonRect(n));
        QCOMPARE(shown(b), picture(ButtonPicture(n, false)));
        QCOMPARE(b->testAttribute(Qt::WA_TransparentForMouseEvents), KindOf(n) == ButtonKind::PictureOnly);
    }
    QCOMPARE(w.picker.button(1)->height(), 53);
    QCOMPARE(w.picker.button(16)->height(), 48);
    QCOMPARE(w.picker.button(26)->geometry(), QRect(0, 197, 310, 144));  // the tall bottom piece
    QCOMPARE(w.picker.button(132)->geometry(), QRect(0, 341, 311, 17));
    for (int c = 1; c <= CategoryCount; ++c) {
        auto* image = w.form.pl_main->findChild<PictureButton*>(QLatin1String(Category(c).image));
        QVERIFY(image);
        QCOMPARE(image->geometry(), CategoryRect(c));
        QCOMPARE(shown(image), picture(CategoryPicture(c, false)));  // the design's picture
    }
    QCOMPARE(w.picker.categoryImage(1)->geometry(), QRect(0, 0, 153, 27));
    QCOMPARE(w.picker.categoryImage(13)->geometry(), QRect(0, 302, 153, 25));
    auto* filler = w.form.pl_main->findChild<PictureButton*>(QStringLiteral("Image3"));
    QVERIFY(filler && !filler->picture().isNull());
    QCOMPARE(filler->geometry(), QRect(0, 327, 153, 31));

    // The first video page's link sits at the left end of its row, clear of an open group panel.
    const struct { const char* name; int panel; int left; } links[] = {
        {"Image94", pl_video1, 0}, {"Image93", pl_video2, 310 - 71}, {"Image2", pl_audio1, 310 - 71}, {"Image5", pl_audio2, 310 - 71}};
    for (const auto& l : links) {
        auto* link = w.panel(l.panel)->findChild<PictureButton*>(QLatin1String(l.name));
        QVERIFY(link && !link->picture().isNull());
        QCOMPARE(link->geometry(), QRect(l.left, 358 - 17, 71, 17));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(w.panel(pl_audio2)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(w.panel(pl_audio1)->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(w.prompt.messages.isEmpty());
}

void TestPickerWindow::mouseThroughTheFullPicker()
{
    Window w(QStringLiteral("Video Converter"));
    QTest::mouseClick(w.form.im_mainico, Qt::LeftButton);
    QVERIFY(w.form.pl_main->isVisible());
    QVERIFY(w.panel(pl_video1)->isVisible());

    // Over opener 3: its group opens beside the page, lit, with the lit picture file.
    w.moveOnto(w.picker.button(3));
    QVERIFY(w.panel(pl_mpeg)->isVisible());
    QCOMPARE(w.panel(pl_mpeg)->pos(), w.panel(pl_video1)->pos() + QPoint(220, 0));
    QVERIFY(w.picker.button(3)->highlighted());
    QCOMPARE(shown(w.picker.button(3)), picture(ButtonPicture(3, true)));
    QCOMPARE(w.state.ProfileId, 3);

    // Into the group, and a click: closed, selected, ProfileId set first.
    w.moveOnto(w.picker.button(112));
    QCOMPARE(w.state.ProfileId, 112);
    QVERIFY(w.picker.button(3)->highlighted());
    QTest::mouseClick(w.picker.button(112), Qt::LeftButton);
    QCOMPARE(w.profiles.selected, QList<int>{112});
    QCOMPARE(w.profiles.profileIdSeen, QList<int>{112});
    QVERIFY(!w.form.pl_main->isVisible());
    QVERIFY(!w.panel(pl_mpeg)->isVisible());

    // Reopened on the group profile; a category, the next page, then away without a click.
    QTest::mouseClick(w.form.im_mainico, Qt::LeftButton);
    QVERIFY(w.panel(pl_mpeg)->isVisible() && w.panel(pl_video1)->isVisible());
    w.moveOnto(w.picker.categoryImage(2));
    QVERIFY(w.panel(pl_audio1)->isVisible());
    QVERIFY(!w.panel(pl_mpeg)->isVisible());
    QVERIFY(w.picker.categoryImage(2)->highlighted());
    QTest::mouseClick(w.picker.link(PageLink::Image2), Qt::LeftButton);
    QVERIFY(w.panel(pl_audio2)->isVisible() && !w.panel(pl_audio1)->isVisible());
    QVERIFY(!w.state.AudioPageFirst);
    w.moveOnto(w.picker.button(24));
    QCOMPARE(w.state.ProfileId, 24);
    w.picker.ClosePicker();
    QCOMPARE(w.state.ProfileId, 112);
    QVERIFY(!w.picker.button(24)->highlighted());
    QCOMPARE(w.profiles.selected, QList<int>{112});
    QVERIFY(w.prompt.messages.isEmpty());
}

void TestPickerWindow::standAlonePanels_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("laidOut");
    QTest::newRow("iPod") << "iPod Video Converter" << int(pl_ipod) << 53 << 7;
    QTest::newRow("GPhone") << "GPhone Video Converter" << int(pl_gphone) << 53 << 5;
    QTest::newRow("MP3") << "MP3 Converter" << int(pl_audio1) << 53 << 7;
    QTest::newRow("AVI") << "AVI Converter" << int(pl_avi) << 53 << 0;
    QTest::newRow("vemra PSP") << "vemra PSP Video Converter" << int(pl_psp) << 88 << 7;
}

void TestPickerWindow::standAlonePanels()
{
    QFETCH(QString, exe);
    QFETCH(int, panel);
    QFETCH(int, laidOut);
    Window w(exe);
    QTest::mouseClick(w.form.im_mainico, Qt::LeftButton);
    QVERIFY(!w.form.pl_main->isVisible());
    for (int p = 0; p < PanelCount; ++p)
        QCOMPARE(w.panel(p)->isVisible(), p == panel);
    QFrame* f = w.panel(panel);
    QTEST(f->x(), "left");
    QCOMPARE(f->y(), 81);
    if (laidOut) {
        QCOMPARE(f->frameShape(), QFrame::Box);
        QCOMPARE(f->frameShadow(), QFrame::Plain);
        QCOMPARE(f->lineWidth(), 1);
        const int first = Panels()[panel].first;
        for (int i = 0; i < laidOut; ++i)
            QCOMPARE(w.picker.button(first + i)->y(), StandAloneTops[i]);
    } else {
        QCOMPARE(f->frameShape(), QFrame::Panel);  // the group panels only move
    }
    // Hover and click work on the stand-alone panel as on the full picker.
    const int pick = Panels()[panel].first + 1;
    w.moveOnto(w.picker.button(pick));
    QCOMPARE(w.state.ProfileId, pick);
    QTest::mouseClick(w.picker.button(pick), Qt::LeftButton);
    QCOMPARE(w.profiles.selected, QList<int>{pick});
    QVERIFY(!f->isVisible());
}

void TestPickerWindow::previewPanelInVemraBrand()
{
    Window w(QStringLiteral("vemra Video Converter"));
    QVERIFY(w.form.pl_play->isVisible());
    QTest::mouseClick(w.form.im_mainico, Qt::LeftButton);
    QVERIFY(!w.form.pl_play->isVisible());
    w.moveOnto(w.picker.button(4));
    QVERIFY(w.form.pl_play->isVisible());
}

void TestPickerWindow::picturesReadWhenShown()
{
    // A program folder whose button 27 (the iPod panel) is no picture: the built pictures by
    // link, that one replaced.
    QTemporaryDir dir;
    const QString program = dir.path() + "/";
    const QString built = QStringLiteral(VC_PROGRAM_DIR "/images/");
    QVERIFY(QDir().mkpath(program + "images/sub/general"));
    for (const char* folder : {"main", "picker", "sub/move"})
        QVERIFY(QFile::link(built + folder, program + "images/" + folder));
    for (const QString& f : QDir(built + "sub/general").entryList(QDir::Files))
        QVERIFY(QFile::link(built + "sub/general/" + f, program + "images/sub/general/" + f));
    const QString damaged = program + ButtonPicture(27, false);
    QVERIFY(QFile::remove(damaged));
    QFile bad(damaged);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();

    // The start still checks every button's picture and tells of the bad one.
    Window w(QStringLiteral("Video Converter"), 1, program);
    QCOMPARE(w.prompt.texts(), QStringList{"Unable to read " + damaged});
    QVERIFY(w.picker.button(27)->picture().isNull());
    // The pixels are read once a button is painted: nothing while the picker is closed, then
    // the first page's buttons, not the other panels'.
    for (int n = 1; n <= 132; ++n)
        QVERIFY2(!w.picker.button(n)->pictureRead() || n == 27, qPrintable(QString::number(n)));
    w.picker.OpenPicker(1);
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    QTRY_VERIFY(w.picker.button(1)->pictureRead() && w.picker.button(7)->pictureRead());
    QCOMPARE(shown(w.picker.button(7)), picture(ButtonPicture(7, false)));
    for (int n : {8, 28, 102, 131})
        QVERIFY2(!w.picker.button(n)->pictureRead(), qPrintable(QString::number(n)));
    QCOMPARE(w.prompt.texts().size(), 1);
}

VC_TEST_MAIN(TestPickerWindow)
#include "tst_PickerWindow.moc"
