// Edition rules over a table of executable names; the layouts they choose.
#include "core/Edition.h"
#include "core/Layout.h"
#include "face/Layouts.h"
#include "face/Reading.h"
#include "platform/ProgramPaths.h"
#include "tests/support/TestMain.h"

using edition::PickerRestriction;
// Registering the enum lets it serve as a QTest data column type and be fetched in rules().
Q_DECLARE_METATYPE(PickerRestriction)

class TestEdition : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void layouts();
    void dvdTabOrderReads();
    void placeholder_data();
    void placeholder();
};

// Each row names an executable and the values every edition function should derive from it. The
// profile, the label and the restriction of the single-format picker follow the format words found
// in the name. A name without one keeps the defaults: profile 1, no label and Full.
void TestEdition::rules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("vemra");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("label");  // the format word of the direction items, "" for none
    QTest::addColumn<PickerRestriction>("single");
    QTest::addColumn<PickerRestriction>("other");
    using R = PickerRestriction;
    // name                                       dvd    vemra  profile label     single          other direction
    QTest::newRow("general") << "Video Converter" << false << false << 1 << "" << R::Full << R::Full;
    QTest::newRow("avi") << "AVI Converter" << false << false << 102 << "AVI" << R::Avi << R::Full;
    QTest::newRow("mp3") << "MP3 Converter" << false << false << 17 << "" << R::Audio << R::Audio;
    QTest::newRow("audio") << "Audio Converter" << false << false << 17 << "" << R::Audio << R::Audio;
    QTest::newRow("3gp") << "3GP Converter" << false << false << 69 << "3GP" << R::Phone3gp << R::Full;
    QTest::newRow("psp") << "PSP Video Converter" << false << false << 53 << "PSP" << R::Psp << R::Full;
    QTest::newRow("mpeg") << "MPEG Converter" << false << false << 110 << "MPEG" << R::Mpeg << R::Full;
    QTest::newRow("mp4") << "MP4 Converter" << false << false << 118 << "MP4" << R::Mp4 << R::Full;
    QTest::newRow("mkv") << "MKV Converter" << false << false << 125 << "MKV" << R::Mkv << R::Full;
    QTest::newRow("ipod") << "iPod Video Converter" << false << false << 27 << "iPod" << R::Ipod << R::Full;
    QTest::newRow("iphone") << "iPhone Video Converter" << false << false << 36 << "iPhone" << R::Iphone << R::Full;
    QTest::newRow("gphone") << "GPhone Video Converter" << false << false << 41 << "GPhone" << R::Gphone << R::Full;
    QTest::newRow("wmv") << "WMV Converter" << false << false << 7 << "WMV" << R::Closed << R::Full;
    QTest::newRow("rm") << "RM Converter" << false << false << 6 << "RM" << R::Closed << R::Full;
    QTest::newRow("flv") << "FLV Converter" << false << false << 11 << "FLV" << R::Closed << R::Full;
    QTest::newRow("dvd") << "DVD Ripper" << true << false << 1 << "" << R::Full << R::Full;
    QTest::newRow("vemra dvd") << "vemra DVD Ripper" << true << true << 1 << "" << R::Full << R::Full;
    QTest::newRow("vemra general") << "Vemra Video Converter.exe" << false << true << 1 << "" << R::Full << R::Full;
    // Matching is not limited to whole words: "Firmware" holds "rm", so the RM rules apply.
    QTest::newRow("rm inside a word") << "Firmware Studio" << false << false << 6 << "RM" << R::Closed << R::Full;
    // With two format words, the profile and the label follow AVI, while the single-format picker
    // is limited to iPod.
    QTest::newRow("avi and ipod") << "AVI iPod Converter" << false << false << 102 << "AVI" << R::Ipod << R::Full;
    // MP3 limits both pickers to audio, although AVI still sets the profile and the label.
    QTest::newRow("mp3 before avi") << "MP3 to AVI" << false << false << 102 << "AVI" << R::Audio << R::Audio;
    // Matching ignores case and a trailing ".EXE".
    QTest::newRow("mixed case") << "aVi CONVERTER.EXE" << false << false << 102 << "AVI" << R::Avi << R::Full;
    // Only the last part of the path is read: the folder's words "dvd avi vemra" change nothing.
    QTest::newRow("words in the folder") << "/opt/dvd avi vemra/Video Converter" << false << false << 1 << "" << R::Full << R::Full;
    // A DVD edition can carry a format word too, and it takes that format's profile, label and
    // picker.
    QTest::newRow("dvd with format") << "DVD to MP4 Ripper" << true << false << 118 << "MP4" << R::Mp4 << R::Full;
}

// invocationName turns the path into the name that every rule reads. An empty label demands no
// filter and no direction items. Otherwise the items are "Convert Video To X" then "Convert X To
// Video", with a non-empty filter. PickerRestrictionFor gets true for the single-format direction
// and false for the other.
void TestEdition::rules()
{
    QFETCH(QString, path);
    QFETCH(bool, dvd);
    QFETCH(bool, vemra);
    QFETCH(int, profile);
    QFETCH(QString, label);
    QFETCH(PickerRestriction, single);
    QFETCH(PickerRestriction, other);

    const QString name = paths::invocationName(path);
    QCOMPARE(edition::IsDvdEdition(name), dvd);
    QCOMPARE(edition::IsVemraBrand(name), vemra);
    QCOMPARE(edition::EditionProfile(name), profile);
    const edition::SourceFilter f = edition::EditionSourceFilter(name);
    if (label.isEmpty()) {
        QVERIFY(f.filter.isEmpty());
        QVERIFY(f.directionItems.isEmpty());
    } else {
        QCOMPARE(f.directionItems, (QStringList{"Convert Video To " + label, "Convert " + label + " To Video"}));
        QVERIFY(!f.filter.isEmpty());
    }
    QCOMPARE(edition::PickerRestrictionFor(name, true), single);
    QCOMPARE(edition::PickerRestrictionFor(name, false), other);
}

// The first block checks the core rules from LayoutFor, whose first argument is the DVD flag and
// second the brand: the panel offset depends on the brand alone. The second block checks
// face::LayoutOf, which places the controls. Exact rectangles pin the design data, so moving a
// control there means changing the value here.
void TestEdition::layouts()
{
    // One control per row of the layout table that tells the four layouts apart: the rules
    // (core) and the places (the face's design data).
    const EditionLayout fileVemra = LayoutFor(false, true);
    const EditionLayout fileDefault = LayoutFor(false, false);
    const EditionLayout dvdVemra = LayoutFor(true, true);
    const EditionLayout dvdDefault = LayoutFor(true, false);
    QCOMPARE(fileVemra.GroupPanelOffset, 180);
    QCOMPARE(fileDefault.GroupPanelOffset, 220);
    QCOMPARE(dvdVemra.GroupPanelOffset, 180);
    QCOMPARE(dvdDefault.GroupPanelOffset, 220);
    QCOMPARE(fileDefault.lvFirstCaption, QString("File Name"));
    QCOMPARE(dvdVemra.lvFirstCaption, QString("Title"));
    QVERIFY(!fileVemra.streamBoxesShown && !fileDefault.lvCheckBoxes);
    QVERIFY(dvdDefault.streamBoxesShown && dvdDefault.lvCheckBoxes);

    const face::Controls& fv = face::LayoutOf(false, true).controls;
    const face::Controls& fd = face::LayoutOf(false, false).controls;
    const face::Controls& dv = face::LayoutOf(true, true).controls;
    const face::Controls& dd = face::LayoutOf(true, false).controls;
    // The direction box sits above the option boxes in file editions, below them for DVDs.
    QVERIFY(fd.cb_channel.top() < fd.cb_size.top());
    QVERIFY(fv.cb_channel.top() < fv.cb_size.top());
    QVERIFY(dd.cb_channel.top() > dd.cb_audiobitrate.top());
    QVERIFY(dv.cb_channel.top() > dv.cb_audiobitrate.top());
    // The DVD default layout puts the output box at this rectangle.
    QCOMPARE(dd.ed_output, QRect(82, 470, 300, 21));
    QCOMPARE(dv.Panel1.topLeft(), QPoint(96, 429));
    QCOMPARE(fv.Panel1.topLeft(), QPoint(96, 451));
    QCOMPARE(dv.lv, QRect(8, 121, 509, 298));
    QCOMPARE(dd.lv, QRect(12, 89, 527, 333));
    QCOMPARE(fv.lv.width(), 509);
    QCOMPARE(dv.presetPanels, QPoint(243, 71));
    QCOMPARE(dv.pl_main.topLeft(), QPoint(90, 71));
    QCOMPARE(fd.pl_play, QRect(559, 294, 200, 150));  // the designed place stays
    QCOMPARE(dd.cb_subtitle, QRect(630, 61, 140, 22));
    QCOMPARE(dv.cb_audio, QRect(90, 453, 177, 22));
    QCOMPARE(fv.cb_audiobitrate, QRect(540, 244, 212, 22));
    QCOMPARE(fd.cb_channel, QRect(551, 128, 212, 22));
    // Before a layout is applied the controls stand at their designed places.
    const face::Controls& at = face::DesignedControls();
    QCOMPARE(at.cb_channel, QRect(576, 251, 149, 22));
    QCOMPARE(at.ed_output.topLeft(), QPoint(422, 66));
    QCOMPARE(at.presetPanels, QPoint(206, 81));
}

// In the DVD layouts Tab goes through the window as it reads: each stop starts at most a row's
// slack above the one before: it never goes back up from the bottom.
void TestEdition::dvdTabOrderReads()
{
    for (bool vemra : {false, true}) {
        const face::Layout& l = face::LayoutOf(true, vemra);
        QStringList order = face::TabOrder(l);
        // The menu tabs and the window's buttons close the walk, as in every layout.
        QCOMPARE(order.mid(order.size() - 2), (QStringList{"minimize", "close"}));
        // The walk is cut at "dvdfile" when present, otherwise before the final "minimize" and
        // "close", so the closing stops are not held to the top-down rule.
        order = order.mid(0, order.indexOf(QStringLiteral("dvdfile")) >= 0 ? order.indexOf(QStringLiteral("dvdfile")) : order.size() - 2);
        for (const char* name : {"lv", "cb_audio", "cb_subtitle", "profiles", "ed_output", "converter"})
            QVERIFY2(order.contains(QLatin1String(name)), name);
        // Each stop's top may lie at most 12 pixels above the one before it: after a top of 453, a
        // top of 441 passes and 440 fails.
        for (qsizetype i = 1; i < order.size(); ++i) {
            const QRect a = face::PlaceOf(l, order[i - 1]), b = face::PlaceOf(l, order[i]);
            QVERIFY2(b.top() >= a.top() - 12, qPrintable(order[i - 1] + " before " + order[i]));
        }
    }
}

// The text the greyed direction box shows when it has no items. Brand does not change it, and the
// MP3 and Audio editions share one text.
void TestEdition::placeholder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("general") << "Video Converter" << "All Formats";
    QTest::newRow("vemra general") << "vemra Video Converter" << "All Formats";
    QTest::newRow("dvd") << "DVD Ripper" << "DVD To Video";
    QTest::newRow("vemra dvd") << "vemra DVD Ripper" << "DVD To Video";
    QTest::newRow("mp3") << "MP3 Converter" << "Video To Audio";
    QTest::newRow("audio") << "Audio Converter" << "Video To Audio";
}

void TestEdition::placeholder()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(edition::DirectionPlaceholder(name), text);
}

VC_TEST_MAIN(TestEdition)
#include "tst_edition.moc"
