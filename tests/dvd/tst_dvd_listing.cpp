// The listing rules over the fake IFO reader: captions in both modes, the zero-time and
// 1000-sector rules, chains without cells or with more cells claimed than present, hundreds of
// titles, LongestRow, removing rows, the mode switch and the folder search.
#include "dvd/DvdListing.h"
#include "dvd/FakeIfoReader.h"
#include "tests/support/CoreTestMain.h"

#include <QTemporaryDir>

using namespace dvd;

namespace {

// Keys of the fake reader's file map; the listing copies the path it was given into each row's
// IfoPath, which the tests compare against these.
const QString Vts1 = QStringLiteral("/disc/VIDEO_TS/VTS_01_0.IFO");
const QString Vts2 = QStringLiteral("/disc/VIDEO_TS/VTS_02_0.IFO");

// Gathers every row's caption in row order, so a whole listing, including the blanks that indent
// chapter rows, compares as one string list.
QStringList captions(const DvdList& list)
{
    QStringList c;
    for (const ListedRow& r : list.Rows)
        c.append(r.caption);
    return c;
}

// Title set 1: a title of cells 10 s, 0 s, 20 s; a title of 0 s; a title of 999 sectors.
// Title set 2: one title of exactly 1000 sectors, no audio.
FakeIfoReader twoSets()
{
    FakeIfoReader r;
    FakeIfoFile one;
    one.audio = QStringList{"English AC3 2ch (0x80)", "German AC3 2ch (0x81)"};
    one.subpictures = QStringList{"English (0x20)"};
    // The assertions expect three cells of 2000 sectors from sector 0: 0-1999, 2000-3999 and
    // 4000-5999, so the title row spans 0 to 5999.
    one.chains.append(MakeChain({10, 0, 20}, 2000, 0));
    FakeChain zero = MakeChain({5}, 2000, 6000);
    // The cell still holds 5 s, but a chain time of zero is what keeps this title out of both
    // modes.
    zero.time = {0, 0, 0};
    one.chains.append(zero);
    FakeChain short999;
    short999.time = {0, 0, 9};
    // 8999 - 8000 = 999 sectors, one below the 1000 the listing asks for, so this title gets no
    // row.
    short999.cells.append({8000, 8999, 0, 0, 9});
    one.chains.append(short999);
    r.files.insert(Vts1, one);

    FakeIfoFile two;
    FakeChain exact;
    exact.time = {0, 1, 0};
    // 1100 - 100 = 1000 sectors, exactly the limit, and this title is listed.
    exact.cells.append({100, 1100, 0, 1, 0});
    two.chains.append(exact);
    r.files.insert(Vts2, two);
    return r;
}

} // namespace

class TestDvdListing : public QObject {
    Q_OBJECT
private slots:
    void titleMode()
    {
        FakeIfoReader r = twoSets();
        DvdList list;
        // true asks for one row per title; the zero-time and 999-sector titles of set 1 drop out,
        // leaving one row per set.
        AddTitleSet(r, Vts1, true, list);
        AddTitleSet(r, Vts2, true, list);
        // The caption number follows the row count, not the chain number: set 2's only title
        // becomes Title_02 because it is the second row.
        QCOMPARE(captions(list), QStringList({"Title_01", "Title_02"}));
        // Each title set records a half-open row range [FirstRow, EndRow): set 1 holds row 0, set
        // 2 holds row 1.
        QCOMPARE(list.TitleSets[0].FirstRow, 0);
        QCOMPARE(list.TitleSets[0].EndRow, 1);
        QCOMPARE(list.TitleSets[1].FirstRow, 1);
        QCOMPARE(list.TitleSets[1].EndRow, 2);
        QCOMPARE(list.TitleSets[0].AudioDescs.size(), 2);
        QCOMPARE(list.TitleSets[0].SubPicCount, 1);

        const TConvertInfo& t1 = list.DvdRowInfos[0];
        // The first audio description, "English AC3 2ch (0x80)", gives its bracketed id, while no
        // subpicture is chosen, so the subtitle id is "0".
        QCOMPARE(t1.AudioId, "0x80");
        QCOMPARE(t1.SubtitleId, "0");
        QCOMPARE(t1.StartSector, 0);
        QCOMPARE(t1.EndSector, 5999);
        // Duration is the sum of the cell times, 10 + 0 + 20 = 30.
        QCOMPARE(t1.Duration, 30);
        QCOMPARE(t1.StartSecond, 0);
        QCOMPARE(t1.EndSecond, 30);
        QCOMPARE(t1.IfoPath, Vts1);
        // The frame size is taken from the reader's video description text.
        QCOMPARE(list.Rows[0].frameSize, "720x576");
        QCOMPARE(list.Rows[0].seconds, 30);

        // Exactly 1000 sectors is listed; no audio stream gives "0".
        QCOMPARE(list.DvdRowInfos[1].AudioId, "0");
        QCOMPARE(list.DvdRowInfos[1].EndSector - list.DvdRowInfos[1].StartSector, 1000);
        // One audio choice per listed row, starting at the first stream.
        QCOMPARE(list.AudioChoice.size(), 2);
        // Title mode leaves the cell time table empty; only chapter mode fills it.
        QVERIFY(list.CellTimeTable.isEmpty());
    }

    void chapterMode()
    {
        FakeIfoReader r = twoSets();
        DvdList list;
        AddTitleSet(r, Vts1, false, list);
        AddTitleSet(r, Vts2, false, list);
        // Cells of 10 s, 0 s and 20 s: chapters 01 and 03; the next title counts chapter rows.
        QCOMPARE(captions(list), QStringList({"Title_01", "  Chapter_01", "  Chapter_03", "Title_04", "  Chapter_01"}));
        // false lists a title row followed by one indented row per cell with time; the 0 s cell
        // gets no row, so the remaining chapters keep their cell numbers 01 and 03. Set 2's title
        // is row 3 and is captioned Title_04. Chapter 03 starts where the 10 s and 0 s cells end,
        // at 10 s, and ends at 30 s.
        QCOMPARE(list.DvdRowInfos[1].StartSecond, 0);
        QCOMPARE(list.DvdRowInfos[1].EndSecond, 10);
        QCOMPARE(list.DvdRowInfos[2].StartSecond, 10);
        QCOMPARE(list.DvdRowInfos[2].EndSecond, 30);
        QCOMPARE(list.DvdRowInfos[2].StartSector, 4000);
        QCOMPARE(list.DvdRowInfos[2].EndSector, 5999);
        QCOMPARE(list.DvdRowInfos[2].Duration, 20);
        QCOMPARE(list.TitleSets[0].EndRow, 3);
        // One entry per row, five in all, with title rows marked so second lookups can skip them.
        QCOMPARE(list.CellTimeTable.size(), 5);
        QVERIFY(list.CellTimeTable[0].IsTitleMarker);
        QVERIFY(!list.CellTimeTable[2].IsTitleMarker);
        QCOMPARE(list.CellTimeTable[2].FirstSector, 4000);
        QCOMPARE(list.CellTimeTable[2].StartSecond, 10);
    }

    void callOrder()
    {
        FakeIfoReader r = twoSets();
        DvdList list;
        AddTitleSet(r, Vts2, true, list);
        // With Vts2's single chain, the whole exchange is this sequence of seven calls: open,
        // three counts, the chain's info and cells, and the video description last.
        QCOMPARE(r.calls, QStringList({"ifoOpen", "ifoGetNumPGCI", "ifoGetNumAudio", "ifoGetNumSubPic",
                                       "ifoGetPGCIInfo", "ifoGetPGCICells", "ifoGetVideoDesc"}));
    }

    void damagedChains()
    {
        FakeIfoReader r;
        FakeIfoFile f;
        FakeChain noCells;  // a playback time but no cells: no row
        noCells.time = {0, 0, 30};
        f.chains.append(noCells);
        FakeChain claimsMore = MakeChain({4, 4}, 2000, 0);  // claims 200 cells, holds 2
        claimsMore.reportedCells = 200;
        f.chains.append(claimsMore);
        FakeChain claimsFewer = MakeChain({4, 4, 4}, 2000, 10000);  // claims 1 of its 3
        claimsFewer.reportedCells = 1;
        f.chains.append(claimsFewer);
        FakeChain reversed;  // last sector before the first
        reversed.time = {0, 0, 8};
        reversed.cells.append({50000, 100, 0, 0, 8});
        f.chains.append(reversed);
        FakeChain huge;  // sectors beyond 32 bits signed
        huge.time = {0, 0, 8};
        huge.cells.append({0xF0000000u, 0xF0100000u, 0, 0, 8});
        f.chains.append(huge);
        r.files.insert(Vts1, f);

        DvdList list;
        AddTitleSet(r, Vts1, false, list);
        // noCells gets no row, so claimsMore becomes Title_01 with only the two cells it really
        // holds. claimsFewer is row 3, Title_04, with only its one claimed cell. The reversed and
        // the huge chain give no rows.
        QCOMPARE(captions(list), QStringList({"Title_01", "  Chapter_01", "  Chapter_02", "Title_04", "  Chapter_01"}));
        // Starting at 10000, one 2000-sector cell ends at 11999; reading all three cells would
        // have ended at 15999.
        QCOMPARE(list.DvdRowInfos[3].EndSector, 11999);  // only the claimed cell is read
    }

    void unreadableFile()
    {
        FakeIfoReader r;
        DvdList list;
        AddTitleSet(r, "/nowhere/VTS_01_0.IFO", true, list);
        QCOMPARE(list.rowCount(), 0);
        // A file the reader cannot open still adds a title set, with an empty range (FirstRow
        // equal to EndRow).
        QCOMPARE(list.TitleSets.size(), 1);
        QCOMPARE(list.TitleSets[0].FirstRow, list.TitleSets[0].EndRow);
    }

    void hundredsOfTitles()
    {
        FakeIfoReader r;
        FakeIfoFile f;
        for (int i = 0; i < 600; ++i)
            f.chains.append(MakeChain({1 + i % 7}, 1001 + quint32(i), quint32(i) * 5000));
        r.files.insert(Vts1, f);
        DvdList list;
        AddTitleSet(r, Vts1, true, list);
        QCOMPARE(list.rowCount(), 600);
        // Numbers are padded to two digits only below 10 and widen beyond 99.
        QCOMPARE(list.Rows[9].caption, "Title_10");
        QCOMPARE(list.Rows[99].caption, "Title_100");
        QCOMPARE(list.Rows[599].caption, "Title_600");
        QCOMPARE(list.AudioChoice.size(), 600);
        QCOMPARE(list.SubtitleChoice.size(), 600);
        // Row 599 lasts only 5 s (599 % 7 = 4) but holds the most sectors, 1001 + 599 = 1600, so
        // the longest row is chosen by sectors, not by seconds.
        QCOMPARE(LongestRow(list), 599);
    }

    void longestRow()
    {
        FakeIfoReader r;
        FakeIfoFile f;
        f.chains.append(MakeChain({5}, 1500));
        f.chains.append(MakeChain({5}, 3000, 10000));
        f.chains.append(MakeChain({5}, 3000, 20000));  // as long, later: not taken
        r.files.insert(Vts1, f);
        DvdList list;
        // An empty list answers row 0.
        QCOMPARE(LongestRow(list), 0);
        AddTitleSet(r, Vts1, true, list);
        // Rows 1 and 2 both hold 3000 sectors; the first of the tied rows is taken.
        QCOMPARE(LongestRow(list), 1);
    }

    void removeRows()
    {
        FakeIfoReader r = twoSets();
        DvdList list;
        AddTitleSet(r, Vts1, false, list);
        AddTitleSet(r, Vts2, false, list);
        list.ChapterChecks = {true, false, true, false, true};
        list.TitleChecks = {false, false};
        list.AudioChoice = {0, 1, 0, 0, 0};
        list.SubtitleChoice = {0, 0, 1, 0, 0};
        // Duplicates (2 twice) and indexes outside the list (9, -1) are ignored, so only rows 1
        // and 2 go. false names chapter mode, whose check memory is ChapterChecks.
        list.removeRows({2, 1, 2, 9, -1}, false);
        // Remaining captions keep their old numbers; Title_04 is not renumbered.
        QCOMPARE(captions(list), QStringList({"Title_01", "Title_04", "  Chapter_01"}));
        QCOMPARE(list.DvdRowInfos.size(), 3);
        QCOMPARE(list.DvdRowInfos[1].IfoPath, Vts2);
        QCOMPARE(list.CellTimeTable.size(), 3);
        QCOMPARE(list.ChapterChecks, QVector<bool>({true, false, true}));
        QCOMPARE(list.TitleChecks, QVector<bool>({false, false}));  // the other mode's rows
        // The per-row vectors lose the same indexes: {0, 1, 0, 0, 0} without entries 1 and 2
        // leaves {0, 0, 0}.
        QCOMPARE(list.AudioChoice, QVector<int>({0, 0, 0}));
        QCOMPARE(list.TitleSets[0].FirstRow, 0);
        QCOMPARE(list.TitleSets[0].EndRow, 1);
        QCOMPARE(list.TitleSets[1].FirstRow, 1);
        QCOMPARE(list.TitleSets[1].EndRow, 3);
        // The ranges shrink around the removed rows: set 1 is now [0, 1) and set 2 is [1, 3), so
        // row 2 belongs to set index 1.
        QCOMPARE(TitleSetOfRow(list, 2), 1);
    }

    void relistKeepsPathsAndMemories()
    {
        FakeIfoReader r = twoSets();
        DvdList list;
        AddTitleSet(r, Vts1, true, list);
        AddTitleSet(r, Vts2, true, list);
        list.TitleChecks = {false, true};
        list.AudioChoice[0] = 1;
        // Relisting rereads each set from its stored IfoPath in chapter mode: set 1 now spans
        // three rows, so set 2 starts at row 3.
        Relist(r, false, list);
        QCOMPARE(list.rowCount(), 5);
        QCOMPARE(list.TitleSets.size(), 2);
        QCOMPARE(list.TitleSets[1].FirstRow, 3);
        // Per-row stream choices start over at zero for the new rows, discarding the earlier 1.
        QCOMPARE(list.AudioChoice, QVector<int>(5, 0));
        // Title-mode check marks survive a relist in chapter mode.
        QCOMPARE(list.TitleChecks, QVector<bool>({false, true}));
        Relist(r, true, list);
        QCOMPARE(captions(list), QStringList({"Title_01", "Title_02"}));
        // Going back to title mode clears the cell time table again.
        QVERIFY(list.CellTimeTable.isEmpty());
    }

    void findTitleSets_data()
    {
        QTest::addColumn<QStringList>("files");   // created under the temporary folder
        QTest::addColumn<QString>("chosen");      // folder handed to the search
        QTest::addColumn<QStringList>("found");   // IFO files taken, relative
        // The menu file VIDEO_TS.IFO is never taken, and the title sets come back ordered 01
        // before 02 even though 02 was created first.
        QTest::newRow("drive root") << QStringList{"VIDEO_TS/VIDEO_TS.IFO", "VIDEO_TS/VTS_02_0.IFO", "VIDEO_TS/VTS_01_0.IFO"}
                                    << "" << QStringList{"VIDEO_TS/VTS_01_0.IFO", "VIDEO_TS/VTS_02_0.IFO"};
        QTest::newRow("video_ts itself") << QStringList{"VIDEO_TS/VTS_01_0.IFO"} << "VIDEO_TS"
                                         << QStringList{"VIDEO_TS/VTS_01_0.IFO"};
        // Folder and file names match in lower case too.
        QTest::newRow("lower case folder and names") << QStringList{"video_ts/vts_01_0.ifo"} << ""
                                                     << QStringList{"video_ts/vts_01_0.ifo"};
        // Only a folder named VIDEO_TS is searched; other subfolders are not.
        QTest::newRow("other subfolder name") << QStringList{"MOVIE/VTS_01_0.IFO"} << "" << QStringList{};
        QTest::newRow("only the menu file") << QStringList{"VIDEO_TS/VIDEO_TS.IFO"} << "" << QStringList{};
        // A VIDEO_TS folder inside another VIDEO_TS folder is still reached.
        QTest::newRow("nested video_ts") << QStringList{"VIDEO_TS/VIDEO_TS/VTS_01_0.IFO"} << ""
                                         << QStringList{"VIDEO_TS/VIDEO_TS/VTS_01_0.IFO"};
    }
    void findTitleSets()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        FakeIfoReader r;
        for (const QString& f : files) {
            // Empty files on disk let the search find the paths, while the fake reader supplies
            // their contents under the same absolute path.
            const QString path = dir.path() + "/" + f;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            FakeIfoFile ifo;
            ifo.chains.append(MakeChain({5}));
            // One single-cell chain per file, so each found file gives exactly one title row.
            r.files.insert(path, ifo);
        }
        DvdList list;
        int pumps = 0;
        // The callback counts how often the search calls it while it works.
        const bool result = FindTitleSets(r, dir.path() + "/" + chosen, true, list, [&pumps] { ++pumps; });
        QStringList taken;
        for (const TIFOSelint& t : list.TitleSets)
            taken.append(t.IfoPath.mid(dir.path().size() + 1));
        QCOMPARE(taken, found);
        // The search reports success exactly when it took at least one file.
        QCOMPARE(result, !found.isEmpty());
        QCOMPARE(list.rowCount(), found.size());
        // Even searches that find nothing call the callback at least twice.
        QVERIFY(pumps >= 2);
    }
};

VC_CORE_TEST_MAIN(TestDvdListing)
#include "tst_dvd_listing.moc"
