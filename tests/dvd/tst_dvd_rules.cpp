// The DVD helpers and references as tables: time and caption texts, stream ids, a row's
// "vts://" locator (the locator's own parsing: tests/transcoder), the disc root, SecondToSector
// and the check memories.
#include "convert/DvdJob.h"
#include "dvd/DvdListing.h"
#include "dvd/DvdReference.h"
#include "transcoder/VtsLocator.h"
#include "tests/support/CoreTestMain.h"

using namespace dvd;

class TestDvdRules : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // 3725 s is 1 h, 2 min and 5 s; hours are not limited to two digits, so 360061 s prints as
        // 100:01:01.
        QTest::newRow("hms 3725") << SecondsToHms(3725) << "01:02:05";
        QTest::newRow("hms 0") << SecondsToHms(0) << "00:00:00";
        QTest::newRow("hms 100 hours") << SecondsToHms(360000 + 61) << "100:01:01";
        QTest::newRow("two digits 7") << TwoDigits(7) << "07";
        QTest::newRow("two digits 10") << TwoDigits(10) << "10";
        // Padding applies only below 10; wider numbers pass through unchanged.
        QTest::newRow("two digits 100") << TwoDigits(100) << "100";
        QTest::newRow("id audio") << StreamIdOf("English AC3 2ch (0x81)") << "0x81";
        QTest::newRow("id subpicture") << StreamIdOf("English (0x20)") << "0x20";
        // A description without a bracketed id gives "0".
        QTest::newRow("id no subtitle") << StreamIdOf("No Subtitle") << "0";
        QTest::newRow("id short") << StreamIdOf("(1)") << "(1";
        QTest::newRow("frame size") << FrameSizeOf("MPEG2 720x576 PAL 4:3") << "720x576";
        // With only one blank there is no word after the size, and the result is empty.
        QTest::newRow("frame size one blank") << FrameSizeOf("MPEG2 720x576") << "";
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // 1 × 3600 + 2 × 60 + 5 = 3725.
    void toSeconds() { QCOMPARE(ToSeconds(1, 2, 5), 3725); }

    void reference_data()
    {
        QTest::addColumn<QString>("ifoPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("disc root") << "/media/dvd/VIDEO_TS/VTS_01_0.IFO" << "vts://01*0*5000*0x80*0*//media/dvd";
        QTest::newRow("lower case folder") << "/home/u/rip/video_ts/VTS_03_0.IFO" << "vts://03*0*5000*0x80*0*//home/u/rip";
        QTest::newRow("blank in root") << "/home/u/My Disc/VIDEO_TS/VTS_01_0.IFO" << "vts://01*0*5000*0x80*0*//home/u/My Disc";
        QTest::newRow("disc at the root") << "/VIDEO_TS/VTS_02_0.IFO" << "vts://02*0*5000*0x80*0*//";
        QTest::newRow("folder of another name") << "/home/u/copy/VTS_01_0.IFO" << "vts://01*0*5000*0x80*0*//home/u/copy";
    }
    void reference()
    {
        QFETCH(QString, ifoPath);
        QFETCH(QString, expected);
        TConvertInfo row;
        row.IfoPath = ifoPath;
        row.EndSector = 5000;
        row.AudioId = "0x80";
        // The second argument becomes the start field, 0 here.
        QCOMPARE(DvdReference(row, 0), expected);
        std::string error;
        const auto parsed = transcoder::ParseVtsLocator(expected.toStdString(), error);
        QVERIFY(parsed);
        // Round trip: parsing the built locator gives back the title set, the end sector, the
        // audio id read as hex (0x80 = 128) and the same root DiscRoot derives.
        QCOMPARE(parsed->titleSet, TitleSetNumberText(ifoPath).toInt());
        QCOMPARE(parsed->end, 5000);
        QCOMPARE(parsed->audioId, 0x80);
        QCOMPARE(QString::fromStdString(parsed->root), DiscRoot(ifoPath));
    }

    void referenceStreams()
    {
        // The preview form carries the row's own start sector; the chosen streams ride along.
        TConvertInfo row;
        row.IfoPath = "/media/My Disc/VIDEO_TS/VTS_02_0.IFO";
        row.StartSector = 1624;
        row.EndSector = 3207;
        row.AudioId = "0xC1";
        row.SubtitleId = "0x21";
        // The start passed in replaces the start field, and the row's audio and subtitle ids are
        // copied as written.
        QCOMPARE(DvdReference(row, row.StartSector), "vts://02*1624*3207*0xC1*0x21*//media/My Disc");
    }

    void secondToSector_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<qint64>("sector");
        // Title marker, then chapters 0-10 s (sectors 100-1100) and 10-30 s (1101-3101).
        QTest::newRow("title row start") << 0 << qint64(0);
        // Chapter 1 maps 1000 sectors onto 10 s, 100 sectors a second: 100 + 5 × 100 = 600.
        QTest::newRow("inside first") << 5 << qint64(600);
        // A second finds a sector only strictly inside a chapter. 10 is the end of one chapter and
        // the start of the next, so it gives 0, as 0 and 30 do.
        QTest::newRow("boundary is strict") << 10 << qint64(0);
        // Chapter 2 maps 2000 sectors onto 20 s: 3 s past its start gives 1101 + 300 = 1401.
        QTest::newRow("inside second, rounded") << 13 << qint64(1101 + 300);
        QTest::newRow("past the end") << 30 << qint64(0);
    }
    void secondToSector()
    {
        QFETCH(int, second);
        QFETCH(qint64, sector);
        QVector<CellTimeEntry> table;
        table.append({0, 0, 0, 0, true});
        table.append({100, 1100, 0, 10, false});
        table.append({1101, 3101, 10, 30, false});
        QCOMPARE(SecondToSector(table, second), sector);
    }

    void outputNames()
    {
        QStringList taken;
        const auto exists = [&taken](const QString& p) { return taken.contains(p); };
        // A name already taken gets _1, then _2, until the callback reports it free.
        QCOMPARE(DvdOutputPath("/out/", "Title_01", ".avi", exists), "/out/Title_01.avi");
        taken << "/out/Title_01.avi";
        QCOMPARE(DvdOutputPath("/out/", "Title_01", ".avi", exists), "/out/Title_01_1.avi");
        taken << "/out/Title_01_1.avi";
        QCOMPARE(DvdOutputPath("/out/", "Title_01", ".avi", exists), "/out/Title_01_2.avi");
        // A chapter's first name drops the leading blanks; its alternatives keep them.
        QCOMPARE(DvdOutputPath("/out/", "  Chapter_02", ".mp4", exists), "/out/Chapter_02.mp4");
        taken << "/out/Chapter_02.mp4";
        // Only the first candidate is trimmed of the leading blanks; numbered alternatives keep
        // the caption as it is.
        QCOMPARE(DvdOutputPath("/out/", "  Chapter_02", ".mp4", exists), "/out/  Chapter_02_1.mp4");
    }

    void checkMarks()
    {
        // Saved marks are copied up to the requested length; missing entries are filled with true.
        QCOMPARE(CheckMarksFrom({true, false}, 4), QVector<bool>({true, false, true, true}));
        // Extra saved marks beyond the length are dropped.
        QCOMPARE(CheckMarksFrom({false, false, true}, 2), QVector<bool>({false, false}));
        // With nothing saved, every row is checked.
        QCOMPARE(CheckMarksFrom({}, 2), QVector<bool>({true, true}));
    }
};

VC_CORE_TEST_MAIN(TestDvdRules)
#include "tst_dvd_rules.moc"
