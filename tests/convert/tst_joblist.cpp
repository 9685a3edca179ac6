// The saved job list: rows of every kind written and read back unchanged, the restore question
// and what a restore gives back, damaged files set aside (renamed, never deleted) with one
// message, and a write on a full file system that keeps the previous list.
#include "convert/JobList.h"
#include "tests/support/CoreTestMain.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace joblist;

// Declared as a metatype so that List can serve as a QTest data column.
Q_DECLARE_METATYPE(joblist::List)

namespace {

// The caption is the last path component, so "/v/one.avi" gives "one.avi". The probe values are
// fixed so that rows compare equal after a round trip.
Row fileRow(const QString& path, RowState state)
{
    Row r;
    r.caption = path.section(u'/', -1);
    r.probed = Toriginalinfo{path, QStringLiteral("640x480"), QStringLiteral("00:01:10"), QStringLiteral("800"),
                             QStringLiteral("128")};
    r.state = state;
    return r;
}

// DVD rows carry no source path, only a caption, a frame size, a duration and the checked flag.
Row dvdRow(const QString& caption, bool checked, RowState state)
{
    Row r;
    r.caption = caption;
    r.probed.FrameSize = QStringLiteral("720x576");
    r.probed.DurationText = QStringLiteral("00:00:12");
    r.checked = checked;
    r.state = state;
    return r;
}

// A missing file reads as empty, which never equals the non-empty contents the tests expect.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestJobList : public QObject {
    Q_OBJECT
private slots:
    // The expected questions count only checked rows. Finished rows count as converted;
    // Converting, Waiting, Stopped and Failed rows count as not finished. For the titles case that
    // gives Title_01 and Title_03: 2 files, 1 converted, 1 not finished. The data expects a
    // question when the list was open or converting and holds rows.
    void roundTrip_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("asked");

        List files;
        files.open = true;
        files.converting = true;
        files.rows = {fileRow(QStringLiteral("/v/one.avi"), RowState::Finished),
                      fileRow(QStringLiteral("/v/two \"quoted\"\n.avi"), RowState::Converting),
                      fileRow(QStringLiteral("/v/été ✓.mkv"), RowState::Waiting)};
        files.rows[0].outputPath = QStringLiteral("/out/one.wmv");
        QTest::newRow("files, killed during the second") << files
            << "Restore the 3 files from last time? 1 were converted, 2 were not finished." << true;

        List cuts = files;
        cuts.converting = false;
        cuts.rows[1].cut = Cut{1500, 62000};
        cuts.rows[2].cut = Cut{30000, 0};  // to the end
        cuts.rows[2].state = RowState::Failed;
        cuts.rows[2].reason = QStringLiteral("The source could not be read: Invalid data");
        QTest::newRow("cuts and a failure, program open") << cuts
            << "Restore the 3 files from last time? 1 were converted, 2 were not finished." << true;

        List titles;
        titles.converting = true;
        titles.titleSets = {QStringLiteral("/media/disc/VIDEO_TS/VTS_01_0.IFO"), QStringLiteral("/media/disc/VIDEO_TS/VTS_02_0.IFO")};
        titles.rows = {dvdRow(QStringLiteral("Title_01"), true, RowState::Finished),
                       dvdRow(QStringLiteral("Title_02"), false, RowState::Waiting),
                       dvdRow(QStringLiteral("Title_03"), true, RowState::Stopped)};
        QTest::newRow("DVD titles, one unchecked") << titles
            << "Restore the 2 files from last time? 1 were converted, 1 were not finished." << true;

        List chapters = titles;
        chapters.titleMode = false;
        chapters.rows = {dvdRow(QStringLiteral("Title_01"), false, RowState::Waiting),
                         dvdRow(QStringLiteral("  Chapter_01"), true, RowState::Finished),
                         dvdRow(QStringLiteral("  Chapter_02"), true, RowState::Finished)};
        QTest::newRow("DVD chapters") << chapters
            << "Restore the 2 files from last time? 2 were converted, 0 were not finished." << true;

        List closed = files;
        closed.open = false;
        closed.converting = false;
        QTest::newRow("closed normally: nothing asked") << closed << QString() << false;

        List empty;
        empty.open = true;
        QTest::newRow("crashed with no rows: nothing asked") << empty << QString() << false;
    }

    void roundTrip()
    {
        QFETCH(List, list);
        QFETCH(QString, question);
        QFETCH(bool, asked);
        QString why;
        // The list must come back from its own bytes exactly equal, and why carries the reason
        // whenever it does not.
        const std::optional<List> back = FromBytes(ToBytes(list), &why);
        QVERIFY2(back.has_value(), qPrintable(why));
        QCOMPARE(*back, list);
        QCOMPARE(WorthAsking(list), asked);
        if (asked)
            QCOMPARE(RestoreQuestion(list), question);

        // Given back, a row cut short converts again; nothing else changes.
        const List restored = Restored(list);
        QVERIFY(!restored.open && !restored.converting);
        for (qsizetype i = 0; i < list.rows.size(); ++i) {
            Row expected = list.rows[i];
            if (expected.state == RowState::Converting)
                expected.state = RowState::Waiting;
            QCOMPARE(restored.rows[i], expected);
        }
    }

    // A file that is not a whole job list is renamed beside itself (never deleted, never
    // replacing an earlier one) and named in one message; the next load starts clean.
    void damagedSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        List one;
        one.open = true;
        one.rows = {fileRow(QStringLiteral("/v/a.avi"), RowState::Finished)};
        const QByteArray whole = ToBytes(one);
        // Half of a valid file cuts the JSON off partway through.
        QTest::newRow("truncated") << whole.left(whole.size() / 2);
        QTest::newRow("garbage") << QByteArray("\x01\x02not json at all\xff", 19);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another program's JSON") << QByteArray(R"({"rows": []})");
        // The replacements below work only if ToBytes writes "finished", "rows": [ and "version":
        // 1 with exactly this spelling and spacing.
        QTest::newRow("unknown state") << QByteArray(whole).replace("\"finished\"", "\"half\"");
        QTest::newRow("row not an object") << QByteArray(whole).replace("\"rows\": [", "\"rows\": [ 7,");
        // The backwards cut comes from ToBytes itself, so the writer produces a cut ending before
        // it starts that the reader must reject.
        QTest::newRow("backwards cut") << ToBytes([&] { List l = one; l.rows[0].cut = Cut{5000, 1000}; return l; }());
        QTest::newRow("later version") << QByteArray(whole).replace("\"version\": 1", "\"version\": 9");
    }

    void damagedSetAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Video Converter.list");
        // An earlier ".unreadable" file is put in place first, so the new damaged file must go to
        // ".unreadable-2" and leave the older one untouched.
        writeAll(path, "an earlier damaged list");
        QVERIFY(QFile::rename(path, path + QStringLiteral(".unreadable")));
        writeAll(path, bytes);

        const Loaded loaded = Load(path);
        QVERIFY(!loaded.list);
        QVERIFY2(loaded.setAside.startsWith(QLatin1String("The list of files saved last time could not be read (")),
                 qPrintable(loaded.setAside));
        QVERIFY2(loaded.setAside.contains(QLatin1String("set aside as \"") + path + QLatin1String(".unreadable-2\"")),
                 qPrintable(loaded.setAside));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readAll(path + QStringLiteral(".unreadable-2")), bytes);
        QCOMPARE(readAll(path + QStringLiteral(".unreadable")), QByteArray("an earlier damaged list"));

        // Once the file has been set aside, nothing is left under the path, so a second load gives
        // no list and no message.
        const Loaded again = Load(path);
        QVERIFY(!again.list && again.setAside.isEmpty());
    }

    // A missing file is simply no list. Unlike a damaged file, it produces no set-aside message.
    void missingFileIsNoList()
    {
        QTemporaryDir dir;
        const Loaded loaded = Load(dir.path() + QStringLiteral("/none.list"));
        QVERIFY(!loaded.list && loaded.setAside.isEmpty());
    }

    // Out of space, the write fails and the list saved before stays whole.
    void fullDiskKeepsPreviousList()
    {
        QTemporaryDir dir;
        // FullDisk mounts a small file system at the state folder. If it cannot be mounted, the
        // test is skipped with its reason.
        fixtures::FullDisk disk(dir.path() + QStringLiteral("/state"));
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QString path = dir.path() + QStringLiteral("/state/Video Converter.list");
        List before;
        before.open = true;
        before.rows = {fileRow(QStringLiteral("/v/a.avi"), RowState::Waiting)};
        QVERIFY(Save(path, before));
        QVERIFY(disk.fill());

        List after = before;
        // 400 extra rows make the new list too large for the space that remains after fill.
        for (int i = 0; i < 400; ++i)
            after.rows.append(fileRow(QStringLiteral("/v/many/%1.avi").arg(i), RowState::Waiting));
        QVERIFY(!Save(path, after));
        const Loaded loaded = Load(path);
        QVERIFY(loaded.list.has_value());
        QCOMPARE(*loaded.list, before);
        // Only the filler and the list may remain, so a failed save must leave no temporary file
        // behind.
        QCOMPARE(QDir(dir.path() + QStringLiteral("/state")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("filler"), QStringLiteral("Video Converter.list")}));
    }
};

VC_CORE_TEST_MAIN(TestJobList)
#include "tst_joblist.moc"
