// The libdvdread reader on the authored disc: both listing modes against the disc's facts
// file and against lsdvd, damaged copies (truncated, zero-filled and overwritten IFO files, a
// chain count larger than its table, playing times that are not BCD), the reader process and a
// reader that crashes, and dvd-info's output and exit codes, including a disc whose packets are
// scrambled.
#include "dvd/DvdListing.h"
#include "dvd/DvdReadIfoReader.h"
#include "dvd/IfoCheck.h"
#include "dvd/ProcessIfoReader.h"
#include "tests/support/DiscCopy.h"
#include "tests/support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace dvd;

namespace {

// Root of the authored fixture disc under the build directory. Tests that damage files work on a
// copy made by copyDisc or disccopy::CopyDisc, so this tree stays as built.
QString disc()
{
    return QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
}

// Re-reads and re-parses facts.json on every call. A missing or unreadable file yields an empty
// object, which initTestCase turns into one clear failure.
QJsonObject facts()
{
    QFile f(disc() + "/facts.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Parallel lists: captions[i] and seconds[i] describe the same expected row, in listing order.
struct Expected {
    QStringList captions;
    QList<qint64> seconds;
};

// The rows the facts promise: titles spanning fewer than 1000 sectors are dropped.
Expected expectedRows(bool titleMode)
{
    Expected e;
    for (const QJsonValue& ts : facts()["titleSets"].toArray()) {
        for (const QJsonValue& t : ts["titles"].toArray()) {
            // Titles the facts mark with fewerSectorsThan are the ones the listing drops, so they
            // add neither a title row nor chapter rows.
            if (t.toObject().contains("fewerSectorsThan"))
                continue;
            e.captions.append("Title_" + TwoDigits(e.captions.size() + 1));
            e.seconds.append(t["seconds"].toInt());
            // Title mode expects only the title row. Chapter mode follows it with one indented row
            // per chapter, whose seconds come from the title's chapters array.
            if (titleMode)
                continue;
            const QJsonArray chapters = t["chapters"].toArray();
            for (int j = 0; j < chapters.size(); ++j) {
                e.captions.append("  Chapter_" + TwoDigits(j + 1));
                e.seconds.append(chapters[j].toInt());
            }
        }
    }
    return e;
}

// Projects the rows onto one field so that a QCOMPARE failure prints the whole list side by side.
QStringList captions(const DvdList& list)
{
    QStringList c;
    for (const ListedRow& r : list.Rows)
        c.append(r.caption);
    return c;
}

QList<qint64> seconds(const DvdList& list)
{
    QList<qint64> s;
    for (const ListedRow& r : list.Rows)
        s.append(r.seconds);
    return s;
}

// Creates to/VIDEO_TS and copies only the plain files of the fixture's VIDEO_TS. It returns false
// at the first copy that fails, and QFile::copy does not overwrite an existing target.
bool copyDisc(const QString& to)
{
    QDir().mkpath(to + "/VIDEO_TS");
    const QDir from(disc() + "/VIDEO_TS");
    for (const QString& name : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(name), to + "/VIDEO_TS/" + name))
            return false;
    return true;
}

// Rewrites a file: truncated to `size` bytes, or (size < 0) overwritten from `offset` with `fill`.
bool damage(const QString& path, qint64 size, qint64 offset = 0, char fill = 0, qint64 length = 0)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // Any size of zero or more means truncation: 0 empties the file, 1000 keeps its first 1000
    // bytes.
    if (size >= 0)
        return f.resize(size);
    // With length 0 the fill runs from offset to the end. So damage(f, -1) zero-fills the whole
    // file, while damage(f, -1, 2048, 0xFF, 2048) overwrites bytes 2048 to 4095 only.
    const qint64 n = length > 0 ? length : f.size() - offset;
    f.seek(offset);
    // Success means every one of the n fill bytes was written.
    return f.write(QByteArray(n, fill)) == n;
}

// Outcome of one dvd-info run, with both output streams decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Starts the built dvd-info with args, blocks up to 30 seconds for it to finish, and returns its
// exit code with everything it printed.
Run dvdInfo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VC_PROGRAM_DIR "/dvd-info"), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Tests against the fixture disc. Each test that damages files does so on a copy in its own
// temporary directory, so the tests do not affect one another.
class TestDvdDisc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Stops the run at once when the fixture is absent, instead of every test failing on empty
        // facts.
        QVERIFY2(!facts().isEmpty(), "the DVD fixture is missing (run the dvd_fixture test)");
    }

    void listingMatchesFacts_data()
    {
        QTest::addColumn<bool>("titleMode");
        // Each data row runs the test once per listing mode: title rows only, or titles with their
        // chapters.
        QTest::newRow("titles") << true;
        QTest::newRow("chapters") << false;
    }
    void listingMatchesFacts()
    {
        QFETCH(bool, titleMode);
        DvdReadIfoReader reader;
        DvdList list;
        // FindTitleSets fills Rows, TitleSets and DvdRowInfos from the disc's IFO files through
        // the given reader.
        QVERIFY(FindTitleSets(reader, disc(), titleMode, list));
        const Expected e = expectedRows(titleMode);
        QCOMPARE(captions(list), e.captions);
        QCOMPARE(seconds(list), e.seconds);
        // Title sets are compared in facts order: the IFO file name, then the count and stream id
        // of every audio and subpicture stream.
        const QJsonArray sets = facts()["titleSets"].toArray();
        QCOMPARE(list.TitleSets.size(), sets.size());
        for (int i = 0; i < sets.size(); ++i) {
            const TIFOSelint& t = list.TitleSets[i];
            QCOMPARE(QFileInfo(t.IfoPath).fileName(), sets[i]["ifo"].toString());
            const QJsonArray audio = sets[i]["audio"].toArray();
            QCOMPARE(t.AudioCount, audio.size());
            for (int a = 0; a < audio.size(); ++a)
                QCOMPARE(StreamIdOf(t.AudioDescs[a]), audio[a]["id"].toString());
            const QJsonArray subs = sets[i]["subpictures"].toArray();
            QCOMPARE(t.SubPicCount, subs.size());
            for (int s = 0; s < subs.size(); ++s)
                QCOMPARE(StreamIdOf(t.SubPicDescs[s]), subs[s]["id"].toString());
        }
        // Beyond the ids, the full descriptions are checked literally: language, codec, channel
        // count and the stream id in parentheses.
        QCOMPARE(list.TitleSets[0].AudioDescs.value(0), "English AC3 2ch (0x80)");
        QCOMPARE(list.TitleSets[0].AudioDescs.value(1), "German AC3 2ch (0x81)");
        QCOMPARE(list.TitleSets[0].SubPicDescs.value(0), "English (0x20)");
        for (const ListedRow& r : list.Rows)
            QCOMPARE(r.frameSize, facts()["frameSize"].toString());
        // Rows of one title are contiguous sector ranges inside the title's range.
        if (!titleMode) {
            // In chapter mode, row 0 is title 1 and rows 1 to 3 are its chapters. The first
            // chapter starts with the title, the third ends with it, the second starts one sector
            // after the first ends, and the third starts 8 seconds in.
            QCOMPARE(list.DvdRowInfos[1].StartSector, list.DvdRowInfos[0].StartSector);
            QCOMPARE(list.DvdRowInfos[3].EndSector, list.DvdRowInfos[0].EndSector);
            QCOMPARE(list.DvdRowInfos[2].StartSector, list.DvdRowInfos[1].EndSector + 1);
            QCOMPARE(list.DvdRowInfos[3].StartSecond, 8);
        }
    }

    // lsdvd reads the same disc through the title table of VIDEO_TS.IFO; every title it
    // reports is a chain of ours with the same time, cells and stream ids.
    void agreesWithLsdvd()
    {
        if (QStandardPaths::findExecutable("lsdvd").isEmpty())
            QSKIP("lsdvd is not installed");
        QProcess p;
        // Branches below rely on lsdvd's order: a Title line, then its VTS/TTN line, then its
        // cells and streams. The VTS line compares against the last title's seconds, and cell and
        // stream lines use the handle and ttn set by the last VTS line.
        p.start("lsdvd", {"-x", disc()});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        DvdReadIfoReader reader;
        // Keeps one ifoOpen handle per title-set number, so each VTS IFO file is opened once
        // however many titles point into it.
        QHash<int, int> handles;
        int titles = 0, vts = 0, ttn = 0, cell = 0, handle = 0;
        const QRegularExpression titleLine(R"(^Title: \d+, Length: (\d+):(\d+):(\d+)\.\d+)");
        const QRegularExpression vtsLine(R"(VTS: (\d+), TTN: (\d+))");
        const QRegularExpression cellLine(R"(^\s+Cell: (\d+), Length: (\d+):(\d+):(\d+))");
        const QRegularExpression streamLine(R"(^\s+(Audio|Subtitle): \d+,.*Stream id: (0x[0-9a-fA-F]+))");
        QList<int> titleSeconds;
        QStringList audioIds, subIds;
        for (const QString& line : lines) {
            QRegularExpressionMatch m;
            if ((m = titleLine.match(line)).hasMatch()) {
                ++titles;
                // Whole seconds only: the fractional part after the dot is matched but not
                // captured.
                titleSeconds.append(int(ToSeconds(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())));
                cell = 0;
            } else if ((m = vtsLine.match(line)).hasMatch()) {
                vts = m.captured(1).toInt();
                ttn = m.captured(2).toInt();
                if (!handles.contains(vts))
                    handles[vts] = reader.ifoOpen(QString("%1/VIDEO_TS/VTS_%2_0.IFO").arg(disc(), TwoDigits(vts)));
                handle = handles[vts];
                // A zero handle means the open failed, and every later call on it would be
                // meaningless.
                QVERIFY(handle);
                PgcPlaybackTime t;
                // lsdvd's TTN counts from 1 and the reader's chain index from 0, so TTN n is read
                // as chain n-1 of that title set.
                reader.ifoGetPGCIInfo(handle, ttn - 1, t);
                QCOMPARE(int(ToSeconds(t.hours, t.minutes, t.seconds)), titleSeconds.last());
            } else if ((m = cellLine.match(line)).hasMatch()) {
                // Cells are re-read for each cell line. The index cell follows lsdvd's order, and
                // the check stops it from running past our cell count.
                const QVector<PgcCellEntry> cells = reader.ifoGetPGCICells(handle, ttn - 1);
                QVERIFY(cell < cells.size());
                const PgcCellEntry& c = cells[cell++];
                QCOMPARE(ToSeconds(c.hours, c.minutes, c.seconds),
                         ToSeconds(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()));
            } else if ((m = streamLine.match(line)).hasMatch()) {
                // A stream line only has to name an id that occurs among this title set's streams
                // of the same kind. Both sides are lower-cased so that hex letter case does not
                // matter.
                const bool isAudio = m.captured(1) == "Audio";
                const int n = isAudio ? reader.ifoGetNumAudio(handle) : reader.ifoGetNumSubPic(handle);
                QStringList ids;
                for (int i = 0; i < n; ++i)
                    ids.append(StreamIdOf(isAudio ? reader.ifoGetAudioDesc(handle, i) : reader.ifoGetSubPicDesc(handle, i))
                                   .toLower());
                QVERIFY2(ids.contains(m.captured(2).toLower()), qPrintable(line));
            }
        }
        // Also guards against a parse that matched nothing, since every other check sits inside a
        // matched branch.
        QCOMPARE(titles, 3);
    }

    void damagedCopies_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("titleSetOneRows");  // -1: any number, as long as nothing crashes
        // Zero expected rows means title set 1 must list nothing after this damage, yet the disc
        // as a whole must still list.
        QTest::newRow("IFO and BUP truncated") << "truncate" << 0;
        QTest::newRow("IFO and BUP emptied") << "empty" << 0;
        QTest::newRow("IFO and BUP zero-filled") << "zero" << 0;
        // Only the IFO is zero-filled here, and title set 1 is expected to keep its one title row
        // with the BUP still intact beside it.
        QTest::newRow("IFO zero-filled, BUP intact") << "zero-ifo" << 1;
        QTest::newRow("chain table overwritten with 0xFF") << "ff-tables" << -1;
        QTest::newRow("cell table overwritten with 0x7F") << "7f-cells" << -1;
    }
    void damagedCopies()
    {
        QFETCH(QString, how);
        QFETCH(int, titleSetOneRows);
        QTemporaryDir dir;
        QVERIFY(copyDisc(dir.path()));
        const QString ifo = dir.path() + "/VIDEO_TS/VTS_01_0.IFO";
        const QString bup = dir.path() + "/VIDEO_TS/VTS_01_0.BUP";
        // Both the IFO and its BUP get the same damage, except in zero-ifo, where only the IFO is
        // zero-filled.
        for (const QString& f : {ifo, bup}) {
            if (how == "truncate")
                QVERIFY(damage(f, 1000));
            else if (how == "empty")
                QVERIFY(damage(f, 0));
            else if (how == "zero" || (how == "zero-ifo" && f == ifo))
                QVERIFY(damage(f, -1));
            else if (how == "ff-tables")
                QVERIFY(damage(f, -1, 2048, char(0xFF), 2048));  // the title-set chain table sector
            else if (how == "7f-cells")
                QVERIFY(damage(f, -1, 2048 + 400, char(0x7F), 1200));
        }
        // Whatever the damage, both listing modes must succeed and still report two title sets.
        for (bool titleMode : {true, false}) {
            DvdReadIfoReader reader;
            DvdList list;
            QVERIFY(FindTitleSets(reader, dir.path(), titleMode, list));
            QCOMPARE(list.TitleSets.size(), 2);
            // A title set owns the half-open row range FirstRow to EndRow, so the difference is
            // its row count.
            const int rows = list.TitleSets[0].EndRow - list.TitleSets[0].FirstRow;
            if (titleSetOneRows == 0)
                QCOMPARE(rows, 0);
            else if (titleSetOneRows > 0 && titleMode)
                QCOMPARE(rows, titleSetOneRows);
            // Even for the -1 rows, title set 1 may yield at most 256 * 256 = 65536 rows.
            QVERIFY(rows <= 256 * 256);
            // Title set 2 is untouched and still lists its one long title.
            QCOMPARE(list.TitleSets[1].EndRow - list.TitleSets[1].FirstRow, titleMode ? 1 : 2);
        }
        // dvd-info must also survive the damage, exit 0 and still print the intact title set.
        const Run r = dvdInfo({dir.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("VTS_02_0.IFO"));
    }

    // One changed byte: title set 2's chain table says 8 chains where it holds 2. libdvdread
    // dies on this inside ifoOpen; the checker refuses the title set with the reason, and title
    // set 1 lists as before, in the reader, in dvd-info and in its line mode.
    void chainCountPastItsTable()
    {
        QTemporaryDir dir;
        QVERIFY(disccopy::CopyDisc(dir.path()));
        // The chain table's first two bytes hold its chain count, big-endian, as the checker
        // data's T+0 row shows. Writing 0008 there claims 8 chains.
        const qint64 table = disccopy::ChainTableOffset(disccopy::ReadTitleSetIfo(dir.path(), 2));
        QVERIFY(disccopy::PatchTitleSet(dir.path(), 2, table, QByteArray::fromHex("0008")));
        const QString reason = "the program chain table lists 8 chains but has room for 2";

        DvdReadIfoReader reader;
        DvdList list;
        QVERIFY(FindTitleSets(reader, dir.path(), true, list));
        // Only title set 1's title lists. Title set 2 keeps its place in TitleSets but owns no
        // rows, and the refusal names the file before the reason.
        QCOMPARE(captions(list), QStringList({"Title_01"}));
        QCOMPARE(list.TitleSets[1].EndRow, list.TitleSets[1].FirstRow);
        QCOMPARE(reader.refusals(), QStringList({"VTS_02_0.IFO: " + reason}));

        const Run r = dvdInfo({dir.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("VTS_02_0.IFO: skipped, its tables do not hold: " + reason), qPrintable(r.out));
        QVERIFY(r.out.contains("  Chain 1: 00:00:12, 3 cells, listed"));

        // Line mode on one IFO is the form the reader process answers in. A refusal is exit code 3
        // and a single tab-separated line.
        const Run lines = dvdInfo({"--lines", disccopy::TitleSetIfoPath(dir.path(), 2)});
        QCOMPARE(lines.exitCode, 3);
        QCOMPARE(lines.out, "refused\t" + reason + "\n");
    }

    // The checker's verdicts on single changes to title set 2's IFO (chain 1 at C, the chain
    // table at T), and what it reads from an intact one.
    void checkerVerdicts_data()
    {
        QTest::addColumn<QString>("where");  // "T+n", "C+n" or "n"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");  // empty: accepted
        // An empty replacement at offset 0 changes nothing, so this row checks what the checker
        // reads from the intact file.
        QTest::newRow("intact") << "0" << QByteArray() << "";
        QTest::newRow("not an IFO") << "0" << QByteArray("DVDVIDEO-XYZ") << "it is not a title-set information file";
        QTest::newRow("chain count 8 of 2") << "T+0" << QByteArray::fromHex("0008") << "lists 8 chains but has room for 2";
        QTest::newRow("chain table past the file") << "204" << QByteArray::fromHex("00000400") << "program chain table lies outside the file";
        QTest::newRow("table end past the file") << "T+4" << QByteArray::fromHex("00ffffff") << "runs past the end of the file";
        QTest::newRow("chain outside its table") << "T+12" << QByteArray::fromHex("0000ff00") << "chain 1 of the program chain table lies outside";
        QTest::newRow("255 cells") << "C+3" << QByteArray::fromHex("ff") << "lists 255 cells";
        QTest::newRow("more programs than cells") << "C+2" << QByteArray::fromHex("05") << "has 5 programs but only 1 cells";
        QTest::newRow("VOBU map past the file") << "228" << QByteArray::fromHex("00010000") << "VOBU address map lies outside the file";
    }
    void checkerVerdicts()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QByteArray ifo = disccopy::ReadTitleSetIfo(disccopy::FixtureRoot(), 2);
        QVERIFY(!ifo.isEmpty());
        // The number follows the '+', or is the whole string. For "T+12", at is 12 plus the chain
        // table's offset. For "204", indexOf returns -1, so mid(0) keeps "204".
        qint64 at = where.mid(where.indexOf('+') + 1).toLongLong();
        if (where.startsWith("T"))
            at += disccopy::ChainTableOffset(ifo);
        else if (where.startsWith("C"))
            at += disccopy::ChainOffset(ifo, 0);
        // The replacement is exactly bytes.size() long, so bytes are overwritten in place and the
        // file size does not change.
        ifo.replace(at, bytes.size(), bytes);
        std::string why;
        // The result is tested as a boolean and dereferenced. When it is refused, why holds the
        // reason.
        const auto facts = ifo::CheckTitleSetIfo(reinterpret_cast<const uint8_t*>(ifo.constData()), size_t(ifo.size()), why);
        if (reason.isEmpty()) {
            QVERIFY2(facts, why.c_str());
            // Intact title set 2 has two chains. The first plays 5 seconds in one cell spanning at
            // least 1000 sectors, so it clears the listing's sector threshold.
            QCOMPARE(facts->chains.size(), size_t(2));
            QCOMPARE(ifo::BcdSeconds(facts->chains[0].time), 5LL);
            QCOMPARE(facts->chains[0].cells.size(), size_t(1));
            QVERIFY(facts->chains[0].cells[0].lastSector - facts->chains[0].cells[0].firstSector >= 1000);
        } else {
            QVERIFY(!facts);
            // Reasons are matched as substrings, so each data row gives only its distinctive part.
            QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
        }
    }

    void bcdTimes()
    {
        // Each nibble is one decimal digit, so 0x59 gives 59. In 0x0A the low nibble is 10, which
        // is not a digit, so the result is -1.
        QCOMPARE(ifo::FromBcd(0x59), 59);
        QCOMPARE(ifo::FromBcd(0x0A), -1);
        QCOMPARE(ifo::FromBcd(0xFF), -1);
        // Hours 01, minutes 02, seconds 05: 3600 + 120 + 5 = 3725.
        QCOMPARE(ifo::BcdSeconds({0x01, 0x02, 0x05}), 3725LL);
        QCOMPARE(ifo::BcdSeconds({0xFF, 0xFF, 0xFF}), -1LL);
        QCOMPARE(ifo::BcdSeconds({0x00, 0x60, 0x00}), -1LL);  // BCD, but no minute 60
    }

    // Title set 2's first chain with a playing time of FF:FF:FF: not binary-coded decimal, so
    // the chain has no playing time (it listed as 167:47:45 before), and dvd-info says its cell
    // goes with it although the cell itself would list.
    void timeWithInvalidDigits()
    {
        QTemporaryDir dir;
        QVERIFY(disccopy::CopyDisc(dir.path()));
        const qint64 chain = disccopy::ChainOffset(disccopy::ReadTitleSetIfo(dir.path(), 2), 0);
        // The patch overwrites three bytes starting 4 bytes into the chain, which this test treats
        // as the chain's hours, minutes and seconds, with 0xFF.
        QVERIFY(disccopy::PatchTitleSet(dir.path(), 2, chain + 4, QByteArray::fromHex("ffffff")));
        for (bool titleMode : {true, false}) {
            DvdReadIfoReader reader;
            DvdList list;
            QVERIFY(FindTitleSets(reader, dir.path(), titleMode, list));
            // In both modes title set 2 then lists nothing at all.
            QCOMPARE(list.TitleSets[1].EndRow, list.TitleSets[1].FirstRow);
            // No row carries the undecodable time. The longest valid row is title set 1's
            // 12-second title.
            for (const ListedRow& row : list.Rows)
                QVERIFY2(row.seconds <= 12, qPrintable(row.caption));
        }
        const Run r = dvdInfo({disccopy::TitleSetIfoPath(dir.path(), 2)});
        QCOMPARE(r.exitCode, 0);
        // The chain prints as 00:00:00 with the reason. Its cell still shows its own 5 seconds but
        // is not listed because its title is not.
        QVERIFY2(r.out.contains("  Chain 1: 00:00:00, 1 cell, not listed: no playback time\n"
                                "    Cell 1: "),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(QRegularExpression(R"(    Cell 1: sectors \d+-\d+, 00:00:05, not listed: its title is not listed)")));
        // Nothing in this title set's output is listed.
        QVERIFY(!r.out.contains(", listed"));
    }

    // The window's reader: dvd-info in a process per title set. A reader that crashes on one
    // title set costs that title set, named with the reason; the others list.
    void readerProcessCrash()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath("dvd-info");
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // When its second argument ends in VTS_02_0.IFO, the script sends itself SIGSEGV.
        // Otherwise it execs the real dvd-info with the same arguments.
        script.write("#!/bin/sh\ncase \"$2\" in *VTS_02_0.IFO) kill -SEGV $$ ;; esac\nexec \"" VC_PROGRAM_DIR
                     "/dvd-info\" \"$@\"\n");
        script.close();
        // Owner execute permission is required for ProcessIfoReader to start the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Runs the real program first and the crashing script second. Each result is compared with
        // an in-process listing of the same disc.
        for (const QString& program : {QStringLiteral(VC_PROGRAM_DIR "/dvd-info"), fake}) {
            ProcessIfoReader reader(program);
            DvdList list;
            QVERIFY(FindTitleSets(reader, disc(), false, list));
            DvdReadIfoReader direct;
            DvdList expected;
            QVERIFY(FindTitleSets(direct, disc(), false, expected));
            if (program == fake) {
                QCOMPARE(list.TitleSets[1].EndRow, list.TitleSets[1].FirstRow);
                QCOMPARE(reader.refusals().size(), 1);
                QVERIFY2(reader.refusals()[0].startsWith("VTS_02_0.IFO: reading it crashed the IFO reader"),
                         qPrintable(reader.refusals()[0]));
                // Title set 2 is the last one, so cutting the rows at its FirstRow leaves exactly
                // what the crashing reader can still list.
                expected.Rows.resize(expected.TitleSets[1].FirstRow);
            } else {
                QCOMPARE(reader.refusals(), QStringList());
            }
            QCOMPARE(captions(list), captions(expected));
            // Row infos are compared up to the process listing's size, matching end sectors row by
            // row.
            for (int i = 0; i < list.DvdRowInfos.size(); ++i)
                QCOMPARE(list.DvdRowInfos[i].EndSector, expected.DvdRowInfos[i].EndSector);
        }
    }

    void dvdInfoPrintsTheDisc()
    {
        const Run r = dvdInfo({disc()});
        QCOMPARE(r.exitCode, 0);
        // A clean run writes nothing to standard error.
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.contains("Title set: " + disc() + "/VIDEO_TS/VTS_01_0.IFO"));
        QVERIFY(r.out.contains("  Video: MPEG2 720x576 PAL 4:3"));
        QVERIFY(r.out.contains("  Audio 2: German AC3 2ch (0x81)"));
        QVERIFY(r.out.contains("  Subpicture 1: English (0x20)"));
        QVERIFY(r.out.contains("  Chain 1: 00:00:12, 3 cells, listed"));
        QVERIFY(r.out.contains(QRegularExpression(R"(    Cell 2: sectors \d+-\d+, 00:00:04, listed)")));
        QVERIFY(r.out.contains("  Chain 2: 00:00:01, 1 cell, not listed: spans fewer than 1000 sectors\n"
                               "    Cell 1: "));
        // A title that is not listed takes its chapters with it, and says so per cell.
        QVERIFY(r.out.contains(QRegularExpression(R"(    Cell 1: sectors \d+-\d+, 00:00:01, not listed: its title is not listed)")));
        // VIDEO_TS.IFO is read for the disc but is never printed as a title set.
        QVERIFY(!r.out.contains("VIDEO_TS.IFO"));

        // Given a single IFO file, dvd-info prints only that title set.
        const Run one = dvdInfo({disc() + "/VIDEO_TS/VTS_02_0.IFO"});
        QCOMPARE(one.exitCode, 0);
        QVERIFY(one.out.contains("Spanish MPEG1 2ch (0xC0)"));
        QVERIFY(!one.out.contains("VTS_01"));
    }

    // A damaged cell whose sector lies past the end of any disc: dvd-info tells each chain and
    // cell as the listing (the window's reader process) takes it, and names why it is not listed.
    void dvdInfoAgreesWithTheListing_data()
    {
        QTest::addColumn<int>("field");  // the byte's place in the cell's entry
        QTest::addColumn<QString>("why");
        // 0x80 goes into the first byte of the field. As a big-endian 32-bit sector number that is
        // at least 2147483648, hence the "sector 2147" the message starts with.
        QTest::newRow("last sector") << 0x14 << "not listed: sector 2147";
        QTest::newRow("first sector") << 0x08 << "not listed: sector 2147";
    }
    void dvdInfoAgreesWithTheListing()
    {
        QFETCH(int, field);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(disccopy::CopyDisc(dir.path()));
        const QByteArray ifo = disccopy::ReadTitleSetIfo(dir.path(), 2);
        const qint64 chain = disccopy::ChainOffset(ifo, 0);
        // The cell table's offset is a big-endian 16-bit value at bytes 0xE8 and 0xE9 of the
        // chain, counted from the chain's start.
        const qint64 cells = chain + (uchar(ifo[chain + 0xE8]) << 8 | uchar(ifo[chain + 0xE9]));
        QVERIFY(disccopy::PatchTitleSet(dir.path(), 2, cells + field, QByteArray(1, char(0x80))));
        const Run r = dvdInfo({dir.path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(why) && r.out.contains(" lies beyond any disc"), qPrintable(r.out));
        // What dvd-info calls listed, per title set: chains, and cells of listed chains.
        QList<int> titles, chapters;
        // Each "Title set:" line opens new counters. Listed chain lines count as titles and listed
        // cell lines as chapters for that set.
        for (const QString& line : r.out.split('\n')) {
            if (line.startsWith("Title set: ")) {
                titles << 0;
                chapters << 0;
            } else if (line.startsWith("  Chain ") && line.endsWith(", listed")) {
                ++titles.last();
            } else if (line.startsWith("    Cell ") && line.endsWith(", listed")) {
                ++chapters.last();
            }
        }
        // The reader process must take the damaged disc without refusal. Title mode must give one
        // row per listed chain, and chapter mode adds one per listed cell.
        for (bool titleMode : {true, false}) {
            ProcessIfoReader reader(QStringLiteral(VC_PROGRAM_DIR "/dvd-info"));
            DvdList list;
            QVERIFY(FindTitleSets(reader, dir.path(), titleMode, list));
            QCOMPARE(reader.refusals(), QStringList());
            QCOMPARE(list.TitleSets.size(), titles.size());
            for (int i = 0; i < titles.size(); ++i) {
                const int rows = list.TitleSets[i].EndRow - list.TitleSets[i].FirstRow;
                QCOMPARE(rows, titleMode ? titles[i] : titles[i] + chapters[i]);
            }
        }
    }

    void dvdInfoFailures()
    {
        QTemporaryDir empty;
        Run r = dvdInfo({empty.path()});
        // Exit code 1 with exactly one line on standard error means an empty folder holds no DVD.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith("dvd-info: no DVD found in " + empty.path()));

        // VIDEO_TS.IFO given alone is not a title-set IFO and also fails with code 1.
        r = dvdInfo({disc() + "/VIDEO_TS/VIDEO_TS.IFO"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("no readable IFO file"));

        r = dvdInfo({});
        // Running with no arguments at all gives exit code 64.
        QCOMPARE(r.exitCode, 64);
    }

    // A disc whose programme packets carry the scrambling bits, as an encrypted disc read
    // without a key does.
    void dvdInfoEncrypted()
    {
        QTemporaryDir dir;
        QVERIFY(copyDisc(dir.path()));
        QFile vob(dir.path() + "/VIDEO_TS/VTS_01_1.VOB");
        QVERIFY(vob.open(QIODevice::ReadWrite));
        QByteArray data = vob.readAll();
        // Walks the VOB sector by sector in 2048-byte steps, ignoring any partial sector at the
        // end.
        for (qint64 s = 0; s + 2048 <= data.size(); s += 2048) {
            // The pack header is 14 bytes plus the stuffing length held in the low 3 bits of byte
            // 13. With byte 13 = 0xF8 the stuffing is 0 and the PES packet starts at byte 14.
            const int pes = 14 + (uchar(data[s + 13]) & 7);
            // The stream id is the fourth byte of the PES start code.
            const uchar id = uchar(data[s + pes + 3]);
            // Only sectors that begin with a pack start code are changed, and packets with ids
            // 0xBB, 0xBE and 0xBF are left alone.
            if (data[s + 3] == char(0xBA) && id != 0xBB && id != 0xBE && id != 0xBF)
                data[s + pes + 6] = char(uchar(data[s + pes + 6]) | 0x10);
        }
        // Rewrites the whole file from offset 0 with the same size.
        vob.seek(0);
        vob.write(data);
        vob.close();
        const Run r = dvdInfo({dir.path()});
        // A scrambled disc gives exit code 2 and a single error line that says so.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("encrypted"));
    }
};

VC_TEST_MAIN(TestDvdDisc)
#include "tst_dvd_disc.moc"
