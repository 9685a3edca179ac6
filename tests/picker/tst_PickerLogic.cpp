// The picker's behaviour as tables: a start state and a sequence of moves ("open", "close",
// "c3" category hover, "b5" button hover, "k5" click, "l94" page link) against the ProfileId,
// the visible panels and the lit buttons that follow.
#include "tests/picker/FakePickerHost.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/CoreTestMain.h"

#include "profiles/PickerLogic.h"

#include <QRandomGenerator>

using namespace picker;

namespace {

// Bundles one picker under test with the objects it talks to. C++ builds members in declaration
// order, so state, host and prompt already exist when logic is built from references to them;
// moving logic above them would hand it unbuilt objects.
struct Rig {
    AppState state;
    FakePickerHost host;
    ScriptedPrompt prompt;
    PickerLogic logic{state, host, prompt, FakePickerHost::ProgramDir};

    // The host gets the panels' top-left corner, by default {206, 81}. groupPanelPlacement expects
    // a group at 206 + 220 on x, and restriction expects every shown panel still at y 81.
    Rig(const QString& exe, int profileId, int categoryId = 1, QPoint panelsAt = {206, 81}) : host(panelsAt)
    {
        state.ExeFileName = exe;
        state.ProfileId = profileId;
        // ProfileId and AppliedProfileId start equal, so a close with no click has a known profile
        // to go back to, as the "close after hovers" rows expect.
        state.AppliedProfileId = profileId;
        state.CategoryId = categoryId;
        // 220 is the offset groupPanelPlacement checks: pl_mkv lands at 206 + 220 when the picker
        // opens on profile 127.
        state.GroupPanelOffset = 220;
        // The picker starts closed, and every button is restored once before any move is played.
        logic.ClosePicker();
        for (int n = 1; n <= 132; ++n)  // the window's first show
            logic.RestoreButton(n);
        // Loads from the setup are dropped. refusedWhileConverting can then expect exactly 0, and
        // atMostTwoLoadsPerHover counts only what each hover adds.
        host.loads = 0;
    }

    // Plays a space-separated script in order. Repeated spaces are skipped. For example, "open b2
    // c3" calls OpenPicker(AppliedProfileId), then buttonHover(2), then categoryHover(3).
    void play(const QString& moves)
    {
        for (const QString& move : moves.split(u' ', Qt::SkipEmptyParts)) {
            // Whole words are tested before the one-letter prefixes. "close" starts with 'c' and
            // would otherwise reach categoryHover. Only the four listed links are known. Any other
            // word, "l7" included, stops the run through qFatal.
            if (move == QLatin1String("open"))
                logic.OpenPicker(state.AppliedProfileId);
            else if (move == QLatin1String("close"))
                logic.ClosePicker();
            else if (move == QLatin1String("l94"))
                logic.pageLinkClick(PageLink::Image94);
            else if (move == QLatin1String("l93"))
                logic.pageLinkClick(PageLink::Image93);
            else if (move == QLatin1String("l2"))
                logic.pageLinkClick(PageLink::Image2);
            else if (move == QLatin1String("l5"))
                logic.pageLinkClick(PageLink::Image5);
            else if (move.startsWith(u'c'))
                logic.categoryHover(move.mid(1).toInt());
            else if (move.startsWith(u'b'))
                logic.buttonHover(move.mid(1).toInt());
            else if (move.startsWith(u'k'))
                logic.buttonClick(move.mid(1).toInt());
            else
                qFatal("unknown move %s", qPrintable(move));
        }
    }

    // Gives the numbers the host recorded as selected, in order and joined by spaces. Two clicks
    // on 41 and 42 give "41 42", and no clicks give an empty string. This matches the "selected"
    // column.
    QString selected() const
    {
        QStringList s;
        for (int n : host.selected)
            s << QString::number(n);
        return s.join(u' ');
    }
};

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table that the slot of
// the same name without the suffix reads.
class TestPickerLogic : public QObject {
    Q_OBJECT
private slots:
    void hoverSequences_data();
    void hoverSequences();
    void pageFlagsOnOpening();
    void restriction_data();
    void restriction();
    void audioEditionPageLinks();
    void groupPanelPlacement();
    void previewPanelInVemraBrand();
    void refusedWhileConverting();
    void missingPictures();
    void atMostTwoLoadsPerHover();
    void selectProfileIsNotDisturbed();
};

// Each row gives the start profile, the remembered category and the video page flag. It then gives
// the moves, followed by the expected ProfileId, visible panel names, lit buttons and selected
// profiles.
void TestPickerLogic::hoverSequences_data()
{
    QTest::addColumn<int>("start");        // ProfileId = AppliedProfileId before the moves
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("videoFirst");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<int>("profileId");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("lit");
    QTest::addColumn<QString>("selected");

    // Opening.
    QTest::newRow("opens on the applied profile's page") << 1 << 1 << true << "open" << 1 << "pl_main pl_video1" << "" << "";
    QTest::newRow("second-page profile shows page 2") << 10 << 1 << true << "open" << 10 << "pl_main pl_video2" << "" << "";
    QTest::newRow("group profile shows its group") << 103 << 3 << true << "open" << 103 << "pl_main pl_video1 pl_avi" << "" << "";
    QTest::newRow("device profile") << 36 << 1 << true << "open" << 36 << "pl_main pl_iphone" << "" << "";
    // An applied profile outside 1..132 (0, 133 or -1) opens only the category column, whatever
    // the remembered category (3, 1 or 14).
    QTest::newRow("applied 0: column only") << 0 << 3 << true << "open" << 0 << "pl_main" << "" << "";
    QTest::newRow("applied 133: column only") << 133 << 1 << true << "open" << 133 << "pl_main" << "" << "";
    QTest::newRow("applied -1: column only") << -1 << 14 << true << "open" << -1 << "pl_main" << "" << "";

    // Openers and their groups.
    QTest::newRow("opener opens its group") << 1 << 1 << true << "open b2" << 2 << "pl_main pl_video1 pl_avi" << "2" << "";
    QTest::newRow("into the group, opener stays lit") << 1 << 1 << true << "open b2 b103" << 103 << "pl_main pl_video1 pl_avi" << "2 103" << "";
    QTest::newRow("first group piece after its opener") << 1 << 1 << true << "open b2 b102" << 102 << "pl_main pl_video1 pl_avi" << "2 102" << "";
    // Returning to opener 2 hides the group but leaves 103 lit beside it. The second b2 is a hover
    // over the piece already under the pointer.
    QTest::newRow("back onto the opener hides the group") << 1 << 1 << true << "open b2 b103 b2 b2" << 2 << "pl_main pl_video1" << "2 103" << "";
    QTest::newRow("group to button 1 hides it") << 1 << 1 << true << "open b2 b103 b1" << 1 << "pl_main pl_video1" << "1 103" << "";
    QTest::newRow("group to button 6 hides it") << 1 << 1 << true << "open b3 b111 b6" << 6 << "pl_main pl_video1" << "6 111" << "";
    QTest::newRow("group to button 7 hides it") << 1 << 1 << true << "open b4 b120 b7" << 7 << "pl_main pl_video1" << "7 120" << "";
    QTest::newRow("opener to opener swaps groups") << 1 << 1 << true << "open b2 b3" << 3 << "pl_main pl_video1 pl_mpeg" << "3" << "";
    QTest::newRow("group to another opener") << 1 << 1 << true << "open b2 b105 b5" << 5 << "pl_main pl_video1 pl_mkv" << "5 105" << "";
    // Opened on group profile 103, so pl_avi starts visible. A hover on its own opener 2 then
    // leaves only the first video page.
    QTest::newRow("opened on a group profile, opener hover") << 103 << 1 << true << "open b2" << 2 << "pl_main pl_video1" << "2" << "";
    QTest::newRow("within a group") << 1 << 1 << true << "open b5 b126 b131" << 131 << "pl_main pl_video1 pl_mkv" << "5 131" << "";
    // A category hover closes the group and shows the iPod panel. ProfileId stays on the last
    // hovered button, 2, which also stays lit.
    QTest::newRow("category hover closes a group") << 1 << 1 << true << "open b2 c3" << 2 << "pl_main pl_ipod" << "2" << "";

    // Hover-only and picture-only pieces.
    QTest::newRow("109 lights, its click does nothing") << 1 << 1 << true << "open b2 b109 k109" << 109 << "pl_main pl_video1 pl_avi" << "2 109" << "";
    QTest::newRow("124 lights, its click does nothing") << 1 << 1 << true << "open b4 b124 k124" << 124 << "pl_main pl_video1 pl_mp4" << "4 124" << "";
    QTest::newRow("openers do not click") << 1 << 1 << true << "open b3 k3" << 3 << "pl_main pl_video1 pl_mpeg" << "3" << "";
    // After l94 shows page 2, hovering and clicking 13 and 14 changes nothing: ProfileId stays 1,
    // nothing lights and nothing is selected.
    QTest::newRow("13 and 14 inert") << 1 << 1 << true << "open l94 b13 k13 b14 k14" << 1 << "pl_main pl_video2" << "" << "";
    QTest::newRow("98 and 101 inert") << 1 << 1 << true << "open c12 b98 k98 c13 b101 k101" << 1 << "pl_main pl_animation" << "" << "";
    QTest::newRow("117 and 132 inert") << 1 << 1 << true << "open b3 b117 k117 b5 b132 k132" << 5 << "pl_main pl_video1 pl_mkv" << "5" << "";

    // Categories and pages.
    QTest::newRow("category hover") << 1 << 1 << true << "open c3 c4" << 1 << "pl_main pl_iphone" << "" << "";
    // With videoFirst false, going back to category 1 shows pl_video2 instead of pl_video1.
    QTest::newRow("category 1 shows the remembered page") << 1 << 1 << false << "open c3 c1" << 1 << "pl_main pl_video2" << "" << "";
    QTest::newRow("next and previous video page") << 1 << 1 << true << "open l94 l93" << 1 << "pl_main pl_video1" << "" << "";
    QTest::newRow("next audio page") << 1 << 1 << true << "open c2 l2 b23" << 23 << "pl_main pl_audio2" << "23" << "";
    QTest::newRow("audio pages back and forth") << 1 << 1 << true << "open c2 l2 l5" << 1 << "pl_main pl_audio1" << "" << "";

    // Clicks.
    QTest::newRow("click selects and closes") << 1 << 1 << true << "open b7 k7" << 7 << "" << "7" << "7";
    QTest::newRow("click without a hover") << 1 << 1 << true << "open k7" << 7 << "" << "7" << "7";
    QTest::newRow("click in a group") << 1 << 1 << true << "open b2 b103 k103" << 103 << "" << "2 103" << "103";
    QTest::newRow("unnamed piece clicks") << 1 << 1 << true << "open c4 b40 k40" << 40 << "" << "40" << "40";
    // The second "open" starts from 41, because onSelect set AppliedProfileId. The two selections
    // add up to "41 42".
    QTest::newRow("clicks in a row") << 1 << 1 << true << "open c5 b41 k41 open b42 k42" << 42 << "" << "42" << "41 42";

    // Closing without a click gives the hover back.
    QTest::newRow("close after hovers") << 1 << 1 << true << "open b5 b6 close" << 1 << "" << "" << "";
    QTest::newRow("close inside a group") << 1 << 1 << true << "open b2 b103 close" << 1 << "" << "" << "";
    QTest::newRow("close on another category") << 1 << 1 << true << "open c4 b36 close" << 1 << "" << "" << "";
    // Closing on the button that was applied at the start leaves it lit. ProfileId stays 5.
    QTest::newRow("close back on the applied button") << 5 << 1 << true << "open b6 b5 close" << 5 << "" << "5" << "";
    QTest::newRow("close without hover keeps pictures") << 1 << 1 << true << "open b7 k7 open close" << 7 << "" << "7" << "7";
    QTest::newRow("reopened after hovers") << 1 << 1 << true << "open b6 open" << 1 << "pl_main pl_video1" << "" << "";
    // A page link is not a close, so the hovered 6 stays as ProfileId and stays lit while page 2
    // shows.
    QTest::newRow("page switch keeps the hover") << 1 << 1 << true << "open b6 l94" << 6 << "pl_main pl_video2" << "6" << "";
}

// QFETCH reads the inputs; QTEST below reads each expected value from the column it names.
void TestPickerLogic::hoverSequences()
{
    QFETCH(int, start);
    QFETCH(int, category);
    QFETCH(bool, videoFirst);
    QFETCH(QString, moves);
    Rig rig(QStringLiteral("Video Converter"), start, category);
    rig.state.VideoPageFirst = videoFirst;
    // Without this, an "open" after a click would reopen on the old applied profile, and "clicks
    // in a row" would fail.
    rig.host.onSelect = [&rig](int n) { rig.state.AppliedProfileId = n; };  // what SelectProfile ends with
    rig.play(moves);
    QTEST(rig.state.ProfileId, "profileId");
    QTEST(rig.host.visibleNames(), "visible");
    QTEST(rig.host.litButtons(), "lit");
    QTEST(rig.selected(), "selected");
    // No row may raise a prompt, so every script here runs only through readable pictures and
    // allowed states.
    QVERIFY(rig.prompt.messages.isEmpty());
}

// Profile 10 is on video page 2 while category 3 is remembered. Opening switches CategoryId to 1
// and lights only that category, and VideoPageFirst stays set.
void TestPickerLogic::pageFlagsOnOpening()
{
    // The page holding the applied profile shows whatever the flags say, and they stay.
    Rig rig(QStringLiteral("Video Converter"), 10, 3);
    rig.play(QStringLiteral("open"));
    QVERIFY(rig.state.VideoPageFirst);
    QCOMPARE(rig.state.CategoryId, 1);
    QCOMPARE(rig.host.litCategories(), QStringLiteral("1"));

    // Audio profile 17 with AudioPageFirst cleared still shows pl_audio1. The flag stays cleared
    // and CategoryId becomes 2.
    Rig audio(QStringLiteral("Video Converter"), 17, 1);
    audio.state.AudioPageFirst = false;
    audio.play(QStringLiteral("open"));
    QCOMPARE(audio.host.visibleNames(), QStringLiteral("pl_main pl_audio1"));
    QVERIFY(!audio.state.AudioPageFirst);
    QCOMPARE(audio.state.CategoryId, 2);

    // Hovering a category lights it and restores the one before; the page links set the flags.
    Rig hover(QStringLiteral("Video Converter"), 1, 1);
    // l2 clears AudioPageFirst. The hover on 9 lights 9 and puts category 2 back to its normal
    // picture.
    hover.play(QStringLiteral("open c2 l2 c9"));
    QCOMPARE(hover.host.litCategories(), QStringLiteral("9"));
    QCOMPARE(hover.host.categoryShown.value(2), QStringLiteral("normal"));
    QCOMPARE(hover.state.CategoryId, 9);
    QVERIFY(!hover.state.AudioPageFirst);
    hover.play(QStringLiteral("c2"));
    QCOMPARE(hover.host.visibleNames(), QStringLiteral("pl_main pl_audio2"));
    // l5 sets AudioPageFirst again and l94 clears VideoPageFirst, so each link writes its own page
    // flag.
    hover.play(QStringLiteral("l5 c1 l94"));
    QVERIFY(hover.state.AudioPageFirst);
    QVERIFY(!hover.state.VideoPageFirst);
}

// For each edition name, this lists the expected visible panels, the x of a lone panel (-1 when
// the full picker or nothing shows) and how many buttons get stand-alone tops.
void TestPickerLogic::restriction_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<int>("left");      // of the one panel shown, -1 for the full picker or none
    QTest::addColumn<int>("buttons");   // buttons laid out at the stand-alone tops

    const QString full = QStringLiteral("pl_main pl_video1");
    // An empty panel name means no lone panel for that edition. bothWays marks the audio editions,
    // whose panel shows even when SingleFormatMode is off.
    const struct { const char* exe; const char* panel; int buttons; bool bothWays; } editions[] = {
        {"iPod Video Converter", "pl_ipod", 7, false},
        {"PSP Video Converter", "pl_psp", 7, false},
        {"iPhone Video Converter", "pl_iphone", 7, false},
        {"3GP Converter", "pl_phone", 7, false},
        {"GPhone Video Converter", "pl_gphone", 5, false},
        {"MP3 Converter", "pl_audio1", 7, true},
        {"Audio Converter", "pl_audio1", 7, true},
        {"AVI Converter", "pl_avi", 0, false},
        {"MPEG Converter", "pl_mpeg", 0, false},
        {"MP4 Converter", "pl_mp4", 0, false},
        {"MKV Converter", "pl_mkv", 0, false},
        {"WMV Converter", "", 0, false},
        {"RM Converter", "", 0, false},
        {"FLV Converter", "", 0, false},
    };
    for (const auto& e : editions) {
        // True when the panel name is not empty. For example, "WMV Converter, to the format"
        // expects no visible panels and -1.
        const bool shown = *e.panel != 0;
        QTest::addRow("%s, to the format", e.exe) << e.exe << true << e.panel << (shown ? 53 : -1) << e.buttons;
        // Without single-format mode, most editions fall back to the full picker with no laid-out
        // buttons. "MP3 Converter, from the format" still expects pl_audio1 at 53 with 7 buttons.
        QTest::addRow("%s, from the format", e.exe) << e.exe << false << (e.bothWays ? QString::fromLatin1(e.panel) : full)
                                                    << (e.bothWays ? 53 : -1) << (e.bothWays ? e.buttons : 0);
    }
    // Names starting with the vemra brand place the lone panel at x 88, not 53. The vemra MP3 row
    // shows audio even with single off.
    QTest::newRow("vemra brand, device") << "vemra iPod Video Converter" << true << "pl_ipod" << 88 << 7;
    QTest::newRow("vemra brand, group") << "vemra AVI Converter" << true << "pl_avi" << 88 << 0;
    QTest::newRow("vemra brand, audio") << "vemra MP3 Converter" << false << "pl_audio1" << 88 << 7;
    QTest::newRow("general") << "Video Converter" << true << full << -1 << 0;
    // A name containing both "AVI" and "iPod" gives the iPod panel.
    QTest::newRow("two words: ipod before avi") << "AVI iPod Converter" << true << "pl_ipod" << 53 << 7;
}

void TestPickerLogic::restriction()
{
    QFETCH(QString, exe);
    QFETCH(bool, single);
    QFETCH(int, left);
    QFETCH(int, buttons);
    Rig rig(exe, 1, 1);
    rig.state.SingleFormatMode = single;
    rig.play(QStringLiteral("open"));
    QTEST(rig.host.visibleNames(), "visible");
    // The shown panel is searched only when the category column is hidden. With the full picker it
    // stays NoPanel, which the comparison turns into -1. If several panels were visible, the last
    // one found would be kept.
    int shown = NoPanel;
    for (int p = 0; p < PanelCount; ++p)
        if (rig.host.visible[p] && !rig.host.column)
            shown = p;
    QCOMPARE(shown == NoPanel ? -1 : rig.host.pos[shown].x(), left);
    if (shown != NoPanel)
        QCOMPARE(rig.host.pos[shown].y(), 81);  // only the left edge moves
    // The panel is flagged stand-alone exactly when the row expects laid-out buttons. AVI-style
    // group panels are only moved.
    QCOMPARE(shown != NoPanel && rig.host.standAlone[shown], buttons > 0);
    // Only the laid-out buttons get a top. For AVI the expected count is 0.
    QCOMPARE(rig.host.buttonTop.size(), buttons);
    if (buttons) {
        // The panel's buttons from its first one are placed at StandAloneTops[0], [1] and so on.
        // For iPod, 7 buttons from the panel's first take StandAloneTops[0..6].
        const int first = Panels()[shown].first;
        for (int i = 0; i < buttons; ++i)
            QCOMPARE(rig.host.buttonTop.value(first + i), StandAloneTops[i]);
    }
}

// In the MP3 edition, the audio page links swap one lone panel for the other at the same x, 53,
// with no category column.
void TestPickerLogic::audioEditionPageLinks()
{
    Rig rig(QStringLiteral("MP3 Converter"), 17, 2);
    rig.play(QStringLiteral("open b18 l2"));
    QCOMPARE(rig.host.visibleNames(), QStringLiteral("pl_audio2"));
    QVERIFY(rig.host.standAlone[pl_audio2]);
    QCOMPARE(rig.host.pos[pl_audio2].x(), 53);
    // Buttons 22..26 take StandAloneTops[0..4].
    for (int n = 22; n <= 26; ++n)
        QCOMPARE(rig.host.buttonTop.value(n), StandAloneTops[n - 22]);
    QVERIFY(rig.state.AudioPageFirst);  // left alone in this edition
    QCOMPARE(rig.state.ProfileId, 18);  // a page switch is no close
    rig.play(QStringLiteral("l5"));
    QCOMPARE(rig.host.visibleNames(), QStringLiteral("pl_audio1"));
    // Clicking 21 after hovering 20 selects 21 and leaves nothing visible.
    rig.play(QStringLiteral("b20 k21"));
    QCOMPARE(rig.selected(), QStringLiteral("21"));
    QCOMPARE(rig.host.visibleNames(), QString());
}

// A group panel sits GroupPanelOffset to the right of the first video page. Here that is 241 + 180
// = 421, at the same y of 90.
void TestPickerLogic::groupPanelPlacement()
{
    Rig rig(QStringLiteral("Video Converter"), 1, 1, {241, 90});
    rig.state.GroupPanelOffset = 180;
    rig.host.pos[pl_video1] = {241, 90};
    rig.play(QStringLiteral("open b4"));
    QCOMPARE(rig.host.pos[pl_mp4], QPoint(241 + 180, 90));
    // Opening on profile 127 shows its group pl_mkv at 206 + 220, and switches the remembered
    // category to 1.
    Rig opened(QStringLiteral("Video Converter"), 127, 1);
    opened.play(QStringLiteral("open"));
    QCOMPARE(opened.host.pos[pl_mkv], QPoint(206 + 220, 81));
    QCOMPARE(opened.state.CategoryId, 1);
    QCOMPARE(opened.host.litCategories(), QStringLiteral("1"));
}

// In the vemra brand, opening hides the preview. Hovers over 1 and 6 keep it hidden, and hovering
// opener 3 shows it again.
void TestPickerLogic::previewPanelInVemraBrand()
{
    Rig vemra(QStringLiteral("vemra Video Converter"), 1, 1);
    vemra.play(QStringLiteral("open"));
    QVERIFY(!vemra.host.preview);
    vemra.play(QStringLiteral("b1 b6"));
    QVERIFY(!vemra.host.preview);
    vemra.play(QStringLiteral("b3"));
    QVERIFY(vemra.host.preview);

    // While playing, opening the picker keeps the preview and never hides it.
    Rig playing(QStringLiteral("vemra Video Converter"), 1, 1);
    playing.state.IsPlaying = true;
    playing.play(QStringLiteral("open"));
    QVERIFY(playing.host.preview);
    QCOMPARE(playing.host.previewHides, 0);

    Rig plain(QStringLiteral("Video Converter"), 1, 1);
    plain.play(QStringLiteral("open"));
    QVERIFY(plain.host.preview);
}

// While converting, opening only gives a warning prompt. No panel shows and no picture is loaded.
void TestPickerLogic::refusedWhileConverting()
{
    Rig rig(QStringLiteral("Video Converter"), 1, 1);
    rig.state.IsConverting = true;
    rig.play(QStringLiteral("open"));
    QCOMPARE(rig.prompt.texts(), QStringList{QStringLiteral("Please first stop convert!")});
    QCOMPARE(rig.prompt.messages.first().icon, PromptIcon::Warning);
    QCOMPARE(rig.host.visibleNames(), QString());
    QCOMPARE(rig.host.loads, 0);
}

void TestPickerLogic::missingPictures()
{
    // Without its lit picture a button does not take the hover: picture and ProfileId stay.
    Rig rig(QStringLiteral("Video Converter"), 1, 1);
    rig.host.unreadable = {QStringLiteral("images/sub/move/6.bmp"), QStringLiteral("images/sub/move/3.bmp")};
    // Button 6 has no lit picture, so the hover on it is refused and 7 stays both ProfileId and
    // lit.
    rig.play(QStringLiteral("open b7 b6"));
    QCOMPARE(rig.state.ProfileId, 7);
    QCOMPARE(rig.host.litButtons(), QStringLiteral("7"));
    // More hovers over 6 and opener 3, whose lit picture is also missing, add no second prompt.
    // The test expects only the message about 6.
    rig.play(QStringLiteral("b6 b3 b6"));
    QCOMPARE(rig.state.ProfileId, 7);
    QCOMPARE(rig.host.litButtons(), QStringLiteral("7"));
    QCOMPARE(rig.host.visibleNames(), QStringLiteral("pl_main pl_video1"));  // opener 3 opened nothing
    QCOMPARE(rig.prompt.texts(), QStringList{QStringLiteral("Unable to read /prog/images/sub/move/6.bmp")});
    QCOMPARE(rig.prompt.messages.first().icon, PromptIcon::Error);
    rig.play(QStringLiteral("k6"));  // a click still selects
    QCOMPARE(rig.selected(), QStringLiteral("6"));
    QCOMPARE(rig.state.ProfileId, 6);

    // Without its normal picture the button left behind goes blank, never stays lit.
    Rig blank(QStringLiteral("Video Converter"), 1, 1);
    // Here the normal picture of 5 is missing. Leaving 5 for 6 shows 5 blank, with exactly one
    // prompt.
    blank.host.unreadable = {QStringLiteral("images/sub/general/5.bmp")};
    blank.play(QStringLiteral("open b5 b6"));
    QCOMPARE(blank.state.ProfileId, 6);
    QCOMPARE(blank.host.litButtons(), QStringLiteral("6"));
    QCOMPARE(blank.host.buttonShown.value(5), QStringLiteral("blank"));
    QCOMPARE(blank.prompt.messages.size(), 1);

    // A category without its lit picture still opens its panel.
    Rig category(QStringLiteral("Video Converter"), 1, 1);
    // The category's lit picture is missing, yet CategoryId changes and its panel opens. Nothing
    // is lit and one prompt is raised.
    category.host.unreadable = {QStringLiteral("images/main/move/img_ipod.bmp")};
    category.play(QStringLiteral("open c3"));
    QCOMPARE(category.state.CategoryId, 3);
    QCOMPARE(category.host.visibleNames(), QStringLiteral("pl_main pl_ipod"));
    QCOMPARE(category.host.litCategories(), QString());
    QCOMPARE(category.prompt.messages.size(), 1);
}

void TestPickerLogic::atMostTwoLoadsPerHover()
{
    Rig rig(QStringLiteral("Video Converter"), 1, 1);
    rig.play(QStringLiteral("open"));
    // The fixed seed 7 makes the 3000 hovers the same on every run. bounded(4) == 0 makes about
    // one hover in four a category hover. bounded(1, 14) gives categories 1..13 and bounded(1,
    // 133) gives buttons 1..132.
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        const bool category = random.bounded(4) == 0;
        const int target = category ? random.bounded(1, 14) : random.bounded(1, 133);
        const int before = rig.host.loads;
        if (category)
            rig.logic.categoryHover(target);
        else
            rig.logic.buttonHover(target);
        QVERIFY2(rig.host.loads - before <= 2, qPrintable(QStringLiteral("hover %1").arg(target)));
        const int again = rig.host.loads;
        if (category)
            rig.logic.categoryHover(target);
        else
            rig.logic.buttonHover(target);
        // Hovering the same piece a second time in a row must load nothing.
        QCOMPARE(rig.host.loads, again);  // moving on over the same piece loads nothing
    }
}

void TestPickerLogic::selectProfileIsNotDisturbed()
{
    // SelectProfile closes the picker again (its option boxes change): ProfileId must stay the
    // clicked number while it runs and after.
    Rig rig(QStringLiteral("Video Converter"), 1, 1);
    QList<int> seen;
    // ClosePicker is called while the selection is still running. The recorded ProfileId must
    // already be 104 and must not be rolled back to the hover before it.
    rig.host.onSelect = [&](int n) {
        rig.logic.ClosePicker();
        seen << rig.state.ProfileId;
        rig.state.AppliedProfileId = n;
    };
    rig.play(QStringLiteral("open b2 b104 k104"));
    QCOMPARE(seen, QList<int>{104});
    QCOMPARE(rig.state.ProfileId, 104);

    // Whoever sets ProfileId after a hover (the direction switch) is left alone too.
    rig.play(QStringLiteral("open b6"));
    // A ProfileId written from outside after a hover must survive the next ClosePicker. Here it
    // stays 9, not the start profile 1.
    rig.state.ProfileId = 9;
    rig.logic.ClosePicker();
    QCOMPARE(rig.state.ProfileId, 9);
}

VC_CORE_TEST_MAIN(TestPickerLogic)
#include "tst_PickerLogic.moc"
