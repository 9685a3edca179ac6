// videoconverter-cli run as users run it, on the real register.dat and ffmpeg: a table of command
// lines with their exit codes and messages, conversions of files and folders (several jobs at
// once, numbered names, JSON events), the authored DVD folder, Ctrl+C during the second job of
// three and SIGTERM with two jobs running (no process left, no partial file), and --dry-run's
// lines run through sh (and GNU parallel) giving the same files as a run, hostile names
// included.
#include "tests/convert/StandInProgram.h"
#include "tests/support/TestMain.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FullDisk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

// Ends in a slash, so names added to it form paths directly, as in ProgramDir + "register.dat";
// the dry-run check that lines start with the transcoder's path relies on this too.
const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
const QString Cli = ProgramDir + QStringLiteral("videoconverter-cli");
// Built by a separate fixture step; dvdRows skips itself when the folder's VIDEO_TS.IFO is absent.
const QString DvdFolder = QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");

// The outcome of one finished run. code stays -1 unless the process exited normally. out is kept
// as raw bytes because --null output holds NUL bytes and the dry-run lines are compared byte by
// byte. err is decoded as UTF-8 for text searches.
struct Ran {
    int code = -1;
    QByteArray out;
    QString err;
};

// The environment of a run: the test's HOME, and any "NAME=value" given.
QProcessEnvironment environment(const QStringList& extra = {})
{
    // Starts from the test's own environment, so the child inherits PATH and HOME. Entries in
    // `extra` override or add to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : extra)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    return env;
}

// Runs `program` to the end and collects its exit code and both output streams. `program` defaults
// to the built CLI; missingTranscoder passes a copy placed elsewhere.
Ran run(const QStringList& args, const QString& workDir, const QStringList& env = {}, const QString& program = Cli)
{
    QProcess p;
    p.setProcessEnvironment(environment(env));
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Waits up to 300000 ms (five minutes). The return value is not checked, so the outputs are
    // read whatever the wait returned.
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// Splits output into one JSON object per line. Empty lines, such as the one after the final
// newline, are skipped. A line that is not a JSON object becomes an empty QJsonObject, because
// fromJson then yields a null document.
QList<QJsonObject> events(const QByteArray& out)
{
    QList<QJsonObject> list;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            list << QJsonDocument::fromJson(line).object();
    return list;
}

// Processes whose command line mentions the text (a test's folder).
QStringList processesMentioning(const QString& text)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit() || pid.toLongLong() == QCoreApplication::applicationPid() || !standin::alive(pid.toLongLong()))
            continue;
        // cmdline holds the arguments joined by NUL bytes. fromUtf8 keeps those bytes, so a folder
        // path inside any single argument is still found. A process that exits before the open
        // simply fails to open and is not counted.
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text))
            found.append(pid);
    }
    return found;
}

QStringList filesIn(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover dot-file or partial output still
    // shows. The sort is case-sensitive, which puts "B.wmv" before "a.wmv"; the expected lists are
    // written in that order.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

// Every test shares one temporary folder. initTestCase fills it with source clips, and each test
// then makes its own input and "out-…" folders inside it, so no test's outputs collide with
// another's.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Builds a path inside the shared temporary folder. It makes nothing on disk.
    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    // Starts the program and waits until its standard output holds every text.
    static bool waitForOutput(QProcess& p, QByteArray& seen, const QList<QByteArray>& texts, int ms = 60000)
    {
        // Returns false at once if the process never started. `seen` accumulates across polls, and
        // the caller keeps appending to it after this returns.
        if (!p.waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        auto all = [&] {
            return std::all_of(texts.begin(), texts.end(), [&](const QByteArray& x) { return seen.contains(x); });
        };
        // Polls in 200 ms steps and stops when every text has appeared, when `ms` runs out, or
        // when the process is no longer running. A run that fails early therefore does not hold
        // the test for the whole timeout.
        while (!all() && t.elapsed() < ms && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
        }
        // Checked once more after the loop, so text read in the final poll still counts.
        return all();
    }

private slots:
    // Skips the whole class when either binary is missing, since every test runs them.
    void initTestCase()
    {
        if (!QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable() || !QFileInfo(Cli).isExecutable())
            QSKIP("register.dat or videoconverter-cli is not built");
        QVERIFY(fixtures::makeClip(path(QStringLiteral("a.avi")), 2.0));
        QVERIFY(fixtures::makeClip(path(QStringLiteral("b.mp4")), 2.0));
        // Sixty seconds of source keeps a job converting long enough for the signal and disk tests
        // to act while it runs. The two-second clips finish quickly.
        QVERIFY(fixtures::makeClip(path(QStringLiteral("long.avi")), 60.0));
        // A video-only source, used to make an audio profile fail with "no audio stream".
        QVERIFY(fixtures::makeVideoOnly(path(QStringLiteral("mute.avi")), 1.0));
    }

    // Linked against the engine and Qt Core only: it runs where no display library is installed.
    void linksNoWidgetLibrary()
    {
        // ldd prints the shared libraries the binary loads. Qt Core must appear, and none of the
        // listed display or player libraries may.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {Cli});
        QVERIFY(ldd.waitForFinished());
        const QByteArray libs = ldd.readAllStandardOutput();
        QVERIFY(libs.contains("libQt6Core"));
        for (const char* gui : {"libQt6Widgets", "libQt6Gui", "libmpv", "libX11", "libGL"})
            QVERIFY2(!libs.contains(gui), gui);
    }

    // Each row gives a command line, extra environment entries, the expected exit code, and a
    // fragment each of standard error and output. An empty fragment always matches. Across the
    // rows, 0 is success, 1 is a run that failed, and 2 is a command-line error.
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");      // a part of standard error
        QTest::addColumn<QByteArray>("out");   // a part of standard output

        const QString a = path(QStringLiteral("a.avi"));
        QTest::newRow("help") << QStringList{"--help"} << QStringList{} << 0 << "" << QByteArray("--dry-run");
        // Compared as a fragment that includes the newline, so the version line must end there.
        QTest::newRow("version") << QStringList{"--version"} << QStringList{} << 0 << "" << QByteArray("videoconverter-cli 1.0.0\n");
        QTest::newRow("no inputs") << QStringList{} << QStringList{} << 2 << "no inputs" << QByteArray();
        QTest::newRow("usage follows an error") << QStringList{"--bogus", a} << QStringList{} << 2 << "Usage: videoconverter-cli" << QByteArray();
        QTest::newRow("unknown profile") << QStringList{"-p", "betamax", a} << QStringList{} << 2 << "no profile is named" << QByteArray();
        // Profile 7 exists but "best" is not one of its video qualities; the error must list the
        // valid items, beginning with item 0.
        QTest::newRow("unknown item lists the valid") << QStringList{"-p", "7", "--video-quality", "best", a} << QStringList{} << 2
                                                      << "give one of 0 \"Higher Quality\"" << QByteArray();
        // Profile 17, which the later tests show writing .mp3 files, has no video-quality choice,
        // so any value given to it is refused.
        QTest::newRow("disabled box given a value") << QStringList{"-p", "17", "--video-quality", "0", a} << QStringList{} << 2
                                                    << "no choice of video quality" << QByteArray();
        QTest::newRow("output folder cannot be made") << QStringList{"-o", path("no/such/folder"), a} << QStringList{} << 1
                                                      << "no/such/folder" << QByteArray();
        // none.avi does not exist and notes.txt is not a video; both are refused while a.avi still
        // converts. The exit is 1 even though "finished [1/1]" shows the only accepted job ran.
        QTest::newRow("unreadable source, the rest go on")
            << QStringList{"-p", "17", "-o", path("out-mixed"), path("none.avi"), path("notes.txt"), a} << QStringList{} << 1
            << "not added: " + path("none.avi") << QByteArray("finished [1/1]");
        // With both tools missing, the source cannot even be probed, so it is refused at adding.
        QTest::newRow("ffmpeg missing") << QStringList{"-o", path("out-noff"), a}
                                        << QStringList{"VC_FFMPEG=/nonexistent/ffmpeg", "VC_FFPROBE=/nonexistent/ffprobe"} << 1
                                        << "not added: " + a << QByteArray();
        // Here ffprobe works, so the source is added, and the failure comes only when ffmpeg is
        // started for the conversion.
        QTest::newRow("ffmpeg missing at the conversion") << QStringList{"-p", "17", "-o", path("out-noff2"), a}
                                                          << QStringList{"VC_FFMPEG=/nonexistent/ffmpeg", "VC_FFPROBE=/usr/bin/ffprobe"} << 1
                                                          << "(ffmpeg is missing or cannot be started" << QByteArray();
        QTest::newRow("no audio for an audio profile") << QStringList{"-p", "17", "-o", path("out-mute"), path("mute.avi")}
                                                       << QStringList{} << 1 << "(The source has no audio stream)" << QByteArray();
        // 26 is not a profile; the message gives the valid numbers as ranges around the gap.
        QTest::newRow("numbers that exist") << QStringList{"-p", "26", a} << QStringList{} << 2
                                            << "the profiles are 1-25, 27-" << QByteArray();
    }

    void commandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, code);
        QFETCH(QString, err);
        QFETCH(QByteArray, out);
        // Rewritten before every row; only the "unreadable source" row names it.
        QFile notes(path(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a video\n");
        notes.close();
        const Ran r = run(args, dir.path(), env);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QVERIFY2(r.out.contains(out), r.out.constData());
        // Every command-line error must also print the usage text after its message.
        if (code == 2)
            QVERIFY(r.err.contains(QLatin1String("Usage:")));
    }

    // The output folder is checked before any source is probed, with the cause named; nothing
    // is probed and nothing is made.
    void outputFolderComesFirst_data()
    {
        // Three ways the output folder can be impossible to make, each with the exact cause text
        // the program must give.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cause");
        QTest::newRow("parent missing") << "first/none/out" << "its parent folder " + path("first/none") + " does not exist";
        QTest::newRow("a file has its name") << "first/file" << "a file has that name";
        QTest::newRow("parent is a file") << "first/file/out" << path("first/file") + " is a file, not a folder";
    }

    void outputFolderComesFirst()
    {
        QFETCH(QString, folder);
        QFETCH(QString, cause);
        // The "first" folder and the plain file "first/file" are the obstacles the rows' paths run
        // into.
        QDir().mkpath(path(QStringLiteral("first")));
        QFile file(path(QStringLiteral("first/file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A probe would leave a mark.
        const QString probe = path(QStringLiteral("first/probe.sh"));
        QFile script(probe);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/probed\"\nexit 1\n");
        script.close();
        // Owner-executable permission is needed; without it, the program could not start the
        // script, and no mark would appear even if a probe were tried.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Runs once normally and once with --dry-run, so both paths must check the folder before
        // touching any source.
        for (const QStringList& mode : {QStringList{}, QStringList{QStringLiteral("--dry-run")}}) {
            const Ran r = run(mode + QStringList{QStringLiteral("-o"), path(folder), path(QStringLiteral("a.avi")), path(QStringLiteral("b.mp4"))},
                              dir.path(), {QStringLiteral("VC_FFPROBE=") + probe});
            QCOMPARE(r.code, 1);
            // The whole of standard error is compared, so it must hold nothing but this one line.
            QCOMPARE(r.err, QStringLiteral("videoconverter-cli: Cannot create the output folder %1: %2\n").arg(path(folder), cause));
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("first/probed"))));
        }
        // The folder holds exactly what the test made: no output folder, no "probed" mark.
        QCOMPARE(filesIn(path(QStringLiteral("first"))), (QStringList{"file", "probe.sh"}));
    }

    // A name that is not UTF-8 exists: it is refused for what it is, as the window refuses it,
    // not reported missing; the stray byte is shown as an escape.
    void nameNotUtf8()
    {
        // The name is made inside sh so the raw byte 0xE9 (octal 351 in printf) reaches the file
        // system and the program's arguments as is. "$0" is the CLI, passed as the first argument
        // after the -c script. exec makes the program's exit code the shell's.
        QProcess sh;
        sh.setWorkingDirectory(dir.path());
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp a.avi \"$(printf 'caf\\351.avi')\" && "
                                                                              "exec \"$0\" -o out-bytes \"$(printf 'caf\\351.avi')\""),
                                        Cli});
        QVERIFY(sh.waitForFinished(60000));
        QCOMPARE(sh.exitCode(), 1);
        const QString err = QString::fromUtf8(sh.readAllStandardError());
        // The stray byte must appear as the escape "\xe9" inside the quoted name, followed by the
        // reason, and not as a missing-file report.
        QVERIFY2(err.contains(QLatin1String("caf\\xe9.avi' (the file name is not valid UTF-8)")), qPrintable(err));
    }

    void missingTranscoder()
    {
        // A copy of the CLI beside profiles.pop but without register.dat. The run must fail naming
        // register.dat.
        QDir(dir.path()).mkpath(QStringLiteral("bare"));
        QVERIFY(QFile::copy(Cli, path(QStringLiteral("bare/videoconverter-cli"))));
        QVERIFY(QFile::copy(ProgramDir + QStringLiteral("profiles.pop"), path(QStringLiteral("bare/profiles.pop"))));
        const Ran r = run({QStringLiteral("-o"), path(QStringLiteral("out-bare")), path(QStringLiteral("a.avi"))}, dir.path(), {},
                          path(QStringLiteral("bare/videoconverter-cli")));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("register.dat")), qPrintable(r.err));
        // The output folder must not be created when the transcoder is absent.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-bare"))));
    }

    // Files and a folder (as "Add Folder" takes it) in the given order, two at once, into a folder
    // where one name is taken: that file is kept and the output takes the numbered name.
    void convertsFilesAndFoldersWithJsonEvents()
    {
        // The folder holds two sources the folder scan takes and one, skipped.mkv, it does not, so
        // three jobs run in all. A file already named a.wmv sits in the output folder.
        const QString in = path(QStringLiteral("in"));
        QDir().mkpath(in);
        QVERIFY(QFile::copy(path(QStringLiteral("b.mp4")), in + QStringLiteral("/B.mp4")));
        QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + QStringLiteral("/a.avi")));
        QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + QStringLiteral("/skipped.mkv")));  // not a type the folder takes
        const QString out = path(QStringLiteral("out-json"));
        QDir().mkpath(out);
        QFile taken(out + QStringLiteral("/a.wmv"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("the user's file");
        taken.close();

        // Profile 7 writes .wmv. Two jobs run at once, and events arrive as JSON lines.
        const Ran r = run({QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-p"),
                           QStringLiteral("7"), QStringLiteral("-o"), out, path(QStringLiteral("b.mp4")), in},
                          dir.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QList<QJsonObject> ev = events(r.out);
        QStringList started, ended;
        // Collects each "started" as input>output file names, and each "finished" by job number.
        // It also checks that every "progress" percent lies in 0–100 and that every "batch" line's
        // remaining text starts with "Remaining".
        for (const QJsonObject& e : ev) {
            const QString kind = e[QStringLiteral("event")].toString();
            if (kind == QLatin1String("started"))
                started << QFileInfo(e[QStringLiteral("input")].toString()).fileName() + u'>'
                               + QFileInfo(e[QStringLiteral("output")].toString()).fileName();
            if (kind == QLatin1String("finished"))
                ended << QString::number(e[QStringLiteral("job")].toInt());
            if (kind == QLatin1String("progress")) {
                const double p = e[QStringLiteral("percent")].toDouble();
                QVERIFY(p >= 0 && p <= 100);
            }
            if (kind == QLatin1String("batch"))
                QVERIFY(e[QStringLiteral("remaining")].toString().startsWith(QLatin1String("Remaining")));
        }
        // The command-line file comes first, then the folder's files in the order the program
        // takes them. a.avi gets a_1.wmv because a.wmv is taken. b.mp4 and B.mp4 keep separate
        // outputs, b.wmv and B.wmv, since the names differ in case.
        QCOMPARE(started, (QStringList{"b.mp4>b.wmv", "a.avi>a_1.wmv", "B.mp4>B.wmv"}));
        // With two jobs at once the finish order varies, so only the set of job numbers is
        // compared.
        ended.sort();
        QCOMPARE(ended, (QStringList{"1", "2", "3"}));
        // The last event is "done", counting three finished jobs and exit code 0.
        QCOMPARE(ev.last()[QStringLiteral("event")].toString(), QStringLiteral("done"));
        QCOMPARE(ev.last()[QStringLiteral("finished")].toInt(), 3);
        QCOMPARE(ev.last()[QStringLiteral("exitCode")].toInt(), 0);
        // The user's a.wmv is reopened to confirm its bytes were not overwritten.
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("the user's file"));
        QCOMPARE(filesIn(out), (QStringList{"B.wmv", "a.wmv", "a_1.wmv", "b.wmv"}));
        // The numbered output is a real video whose first video stream is 640 pixels wide.
        QCOMPARE(fixtures::probe(out + QStringLiteral("/a_1.wmv"), QStringLiteral("stream=width"), QStringLiteral("v:0")),
                 QStringLiteral("640"));
    }

    // The DVD's rows as the DVD edition lists them; a chapter with the second audio stream.
    void dvdRows()
    {
        if (!QFileInfo::exists(DvdFolder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            QSKIP("the DVD fixture is missing (run the dvd_fixture test)");
        // The text listing has tab-separated rows: number, caption, frame size, duration, and an
        // audio list. With --chapters, chapter rows follow their title with the caption indented
        // two spaces, so row index 2 is item 3, "Chapter_02".
        Ran r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--list-titles")}, dir.path());
        QCOMPARE(r.code, 0);
        const QList<QByteArray> rows = r.out.trimmed().split('\n');
        QVERIFY2(rows.size() >= 5, r.out.constData());
        QVERIFY(rows[0].startsWith("1\tTitle_01\t720x576\t00:00:12\taudio: "));
        QVERIFY(rows[2].startsWith("3\t  Chapter_02\t"));
        QVERIFY(rows[0].contains("(0x81)"));
        // The JSON listing must have one entry per text row. Its caption carries no indentation,
        // and the duration 00:00:12 becomes seconds 12.
        r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--list-titles"), QStringLiteral("--json")},
                dir.path());
        QCOMPARE(r.code, 0);
        const QJsonArray listed = QJsonDocument::fromJson(r.out).array();
        QCOMPARE(listed.size(), rows.size());
        QCOMPARE(listed[0][QStringLiteral("caption")].toString(), QStringLiteral("Title_01"));
        QCOMPARE(listed[0][QStringLiteral("seconds")].toInt(), 12);
        QCOMPARE(listed[2][QStringLiteral("caption")].toString(), QStringLiteral("Chapter_02"));
        QVERIFY(listed[2][QStringLiteral("chapter")].toBool());
        QVERIFY(listed[0][QStringLiteral("audio")].toArray().size() >= 2);

        // 0x99 is not a stream on this disc, so the run is a command-line error (2) that lists the
        // streams there are.
        r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--titles"), QStringLiteral("3"),
                 QStringLiteral("--audio"), QStringLiteral("0x99"), QStringLiteral("-o"), path(QStringLiteral("dvd-out"))},
                dir.path());
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QLatin1String("0x80, 0x81")), qPrintable(r.err));

        // Item 3 is converted alone with its second audio stream, 0x81. Profile 17 names the
        // output after the chapter caption with .mp3.
        r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--titles"), QStringLiteral("3"),
                 QStringLiteral("--audio"), QStringLiteral("0x81"), QStringLiteral("-p"), QStringLiteral("17"),
                 QStringLiteral("-o"), path(QStringLiteral("dvd-out"))},
                dir.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString out = path(QStringLiteral("dvd-out/Chapter_02.mp3"));
        QVERIFY2(QFileInfo::exists(out), qPrintable(filesIn(path(QStringLiteral("dvd-out"))).join(u' ')));
        const double seconds = fixtures::probe(out, QStringLiteral("format=duration")).toDouble();
        // About four seconds, the chapter's length rather than the whole 12-second title.
        QVERIFY2(seconds > 3.5 && seconds < 4.6, qPrintable(QString::number(seconds)));
    }

    // Ctrl+C while the second of three jobs converts: exit 130 at once, the third never starts,
    // no transcoder or ffmpeg is left and only the first job's output stays.
    void ctrlCDuringTheSecondOfThree()
    {
        // Three jobs run one at a time; long.avi is the second and keeps that job running while
        // the signal is sent.
        const QString out = path(QStringLiteral("out-int"));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--size"), QStringLiteral("1280x720"),
                      QStringLiteral("-o"), out, path(QStringLiteral("a.avi")), path(QStringLiteral("long.avi")),
                      path(QStringLiteral("b.mp4"))});
        QByteArray seen;
        // Waiting for both "started" and "progress" of job 2 ensures the second job's conversion
        // is under way, not just queued.
        QVERIFY2(waitForOutput(p, seen, {"started [2/3]", "progress [2/3]"}), seen.constData());
        // Child processes whose arguments name the output folder must exist before the signal, or
        // the check that none is left would prove nothing.
        QVERIFY(!processesMentioning(out).isEmpty());
        ::kill(pid_t(p.processId()), SIGINT);
        // Fifteen seconds bounds how quickly the program must stop.
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        // A normal exit with 130 (128 + SIGINT's 2) shows the program caught the signal and exited
        // on its own, rather than being killed by it.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        // Job 2 is reported stopped, and nothing about job 3 is ever printed.
        QVERIFY2(seen.contains("stopped [2/3]") && !seen.contains("[3/3]"), seen.constData());
        QVERIFY(processesMentioning(out).isEmpty());
        // Only the first job's output remains; the second job's partial file is gone.
        QCOMPARE(filesIn(out), QStringList{"a.wmv"});
    }

    // Ctrl+Z (SIGTSTP): the transcoder and its ffmpeg, in a process group of their own, are
    // held before the program stops; the continue takes them all up again and the job finishes.
    void ctrlZHoldsTheTranscoders()
    {
        const QString out = path(QStringLiteral("out-tstp"));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--size"), QStringLiteral("1280x720"),
                      QStringLiteral("-o"), out, path(QStringLiteral("long.avi"))});
        QByteArray seen;
        QVERIFY2(waitForOutput(p, seen, {"progress [1/1]"}), seen.constData());
        const QStringList transcoders = processesMentioning(out);
        // At least two processes name the folder: register.dat and its ffmpeg.
        QVERIFY(transcoders.size() >= 2);  // register.dat and ffmpeg
        ::kill(pid_t(p.processId()), SIGTSTP);
        // "T" is the state Linux reports for a stopped process. The program must reach it, and so
        // must every transcoder process seen before the signal.
        QTRY_COMPARE(standin::processState(p.processId()), QByteArray("T"));
        for (const QString& pid : transcoders)
            QTRY_COMPARE(standin::processState(pid.toLongLong()), QByteArray("T"));
        // After 300 ms the transcoders must still be stopped, so a process that resumed on its own
        // would fail here.
        QTest::qWait(300);
        for (const QString& pid : transcoders)  // still held
            QCOMPARE(standin::processState(pid.toLongLong()), QByteArray("T"));
        ::kill(pid_t(p.processId()), SIGCONT);
        // After SIGCONT every transcoder process must leave the stopped state, and the job must
        // then finish normally with its one output.
        for (const QString& pid : transcoders)
            QTRY_VERIFY(standin::processState(pid.toLongLong()) != QByteArray("T"));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(filesIn(out), QStringList{"long.wmv"});
    }

    // A disk without room for the jobs: the hold is told (a line on standard error, a "held"
    // event), nothing starts, not even with a second slot free, and once there is room the
    // batch goes on by itself. Ctrl+C while held counts the jobs as not started; --no-wait
    // fails them at once.
    void fullDiskHoldsThenGoesOn()
    {
        // A two-megabyte file system mounted at "small", too small for the jobs. The test is
        // skipped with the fixture's reason when it cannot be mounted.
        fixtures::FullDisk disk(path(QStringLiteral("small")), "2m");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        const QStringList args{QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-p"),
                               QStringLiteral("17"), QStringLiteral("-o"), path(QStringLiteral("small")),
                               path(QStringLiteral("a.avi")), path(QStringLiteral("b.mp4"))};
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, args);
        QByteArray seen;
        // Once "held" appears, a further 1.5 seconds must pass with no job started, even though
        // --jobs 2 leaves a slot free.
        QVERIFY2(waitForOutput(p, seen, {"\"event\":\"held\""}), seen.constData());
        QTest::qWait(1500);
        seen += p.readAllStandardOutput();
        QVERIFY2(!seen.contains("\"started\""), seen.constData());
        // The only process naming the disk is the program itself, whose -o argument holds the
        // path, so no transcoder was launched.
        QVERIFY(processesMentioning(path(QStringLiteral("small"))).size() == 1);  // the program alone
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Standard error must name the job held ([1/2]) and say the batch goes on by itself.
        QVERIFY2(err.contains(QLatin1String("held before [1/2]")) && err.contains(QLatin1String("goes on by itself")), qPrintable(err));
        // Growing the disk to 200 MB is the only thing that changes. The program must notice on
        // its own, emit "resumed", and finish both jobs.
        QVERIFY(disk.resize("200m"));
        QVERIFY(p.waitForFinished(60000));
        seen += p.readAllStandardOutput();
        QCOMPARE(p.exitCode(), 0);
        QList<QJsonObject> ev = events(seen);
        QVERIFY2(seen.contains("\"event\":\"resumed\""), seen.constData());
        QCOMPARE(ev.last()[QStringLiteral("finished")].toInt(), 2);
        QCOMPARE(filesIn(path(QStringLiteral("small"))), (QStringList{"a.mp3", "b.mp3"}));

        // The disk is shrunk again while a.mp3 and b.mp3 remain on it, so a second run holds again
        // before Ctrl+C reaches it.
        QVERIFY(disk.resize("2m"));
        QProcess held;
        held.setProcessEnvironment(environment());
        held.start(Cli, args);
        seen.clear();
        QVERIFY2(waitForOutput(held, seen, {"\"event\":\"held\""}), seen.constData());
        ::kill(pid_t(held.processId()), SIGINT);
        QVERIFY(held.waitForFinished(15000));
        seen += held.readAllStandardOutput();
        // Exit 130 while held, with no "stopped" event. The final counts give both jobs as not
        // started and none as stopped.
        QCOMPARE(held.exitCode(), 130);
        QVERIFY2(!seen.contains("\"event\":\"stopped\""), seen.constData());
        ev = events(seen);
        QCOMPARE(ev.last()[QStringLiteral("notStarted")].toInt(), 2);
        QCOMPARE(ev.last()[QStringLiteral("stopped")].toInt(), 0);

        // --no-wait turns the hold into failure: exit 1, both jobs counted failed and none
        // not-started, and no new file on the disk.
        const Ran noWait = run(QStringList{QStringLiteral("--no-wait")} + args, dir.path());
        QCOMPARE(noWait.code, 1);
        QVERIFY2(noWait.err.contains(QLatin1String("failed: [2/2] ")) && noWait.err.contains(QLatin1String("Not enough free space: only ")),
                 qPrintable(noWait.err));
        ev = events(noWait.out);
        QCOMPARE(ev.last()[QStringLiteral("failed")].toInt(), 2);
        QCOMPARE(ev.last()[QStringLiteral("notStarted")].toInt(), 0);
        QCOMPARE(filesIn(path(QStringLiteral("small"))), (QStringList{"a.mp3", "b.mp3"}));
    }

    // SIGTERM with two jobs running stops both.
    void sigtermStopsEveryRunningJob()
    {
        const QString out = path(QStringLiteral("out-term"));
        // A second long source lets two long jobs run at once under -j 2.
        QVERIFY(QFile::copy(path(QStringLiteral("long.avi")), path(QStringLiteral("long2.avi"))));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("--json"), QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("-p"), QStringLiteral("7"),
                      QStringLiteral("--size"), QStringLiteral("1280x720"), QStringLiteral("-o"), out,
                      path(QStringLiteral("long.avi")), path(QStringLiteral("long2.avi"))});
        QByteArray seen;
        // The fragments match the compact JSON text, so the "event" key must come directly before
        // "job" in each progress line.
        QVERIFY2(waitForOutput(p, seen, {"\"event\":\"progress\",\"job\":1", "\"event\":\"progress\",\"job\":2"}), seen.constData());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        // 143 is 128 + SIGTERM's 15, again a normal exit after the signal was handled.
        QCOMPARE(p.exitCode(), 143);
        const QList<QJsonObject> ev = events(seen);
        // Both running jobs are reported stopped. No child process and no output file is left.
        QCOMPARE(ev.last()[QStringLiteral("stopped")].toInt(), 2);
        QVERIFY(processesMentioning(out).isEmpty());
        QCOMPARE(filesIn(out), QStringList{});
    }

    // The README's ways of running a dry run's lines, on hostile names in a folder: one sh
    // reading them, GNU parallel two at a time, and --null into parallel -0. Nothing runs but the
    // conversions, and every job that runs writes the file a run writes. A line never holds a
    // line end or another control character: the jobs whose names hold one are left out of the
    // lines with a word on --null, and --null carries them whole.
    void dryRunRunsNothingButTheConversions()
    {
        const QString in = path(QStringLiteral("hostile"));
        QDir().mkpath(in);
        // These names hold quotes, command substitutions, a leading dash and a backslash, but no
        // control character, so a dry run must write them as lines a shell runs literally.
        const QStringList safe{QStringLiteral("-lead \"dq\" 'sq' $(touch PWNED) `touch PWNED2` back\\slash.avi"),
                               QStringLiteral("ñandú clip.mp4")};
        // Each of these holds a line feed, a carriage return or an escape byte, so they can only
        // travel through --null.
        const QStringList unsafe{QStringLiteral("holiday\ntouch PWNED3 #.mp4"), QStringLiteral("two\nlines.avi"),
                                 QStringLiteral("\x1b[31mred\r.avi")};
        for (const QString& n : safe + unsafe)
            QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + u'/' + n));
        // Expected output names: everything before the last dot plus ".mp3", sorted. For example,
        // "two\nlines.avi" gives "two\nlines.mp3".
        auto outputs = [](const QStringList& names) {
            QStringList o;
            for (const QString& n : names)
                o << n.left(n.lastIndexOf(u'.')) + QStringLiteral(".mp3");
            o.sort();
            return o;
        };
        // Everything in the test's folder and the program directory but the outputs' folders.
        auto traces = [this] {
            QStringList all;
            for (const QString& root : {dir.path(), ProgramDir}) {
                QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString f = it.next();
                    if (!f.contains(QLatin1String("/out-")))
                        all << f;
                }
            }
            all.sort();
            return all;
        };
        const QStringList choices{QStringLiteral("-p"), QStringLiteral("17"), QStringLiteral("--audio-quality"), QStringLiteral("Low Quality")};
        // A real run converts all five names, control characters included, giving the reference
        // outputs.
        const Ran real = run(choices + QStringList{QStringLiteral("-o"), path(QStringLiteral("out-real")), in}, dir.path());
        QVERIFY2(real.code == 0, qPrintable(real.err));
        QCOMPARE(filesIn(path(QStringLiteral("out-real"))), outputs(safe + unsafe));
        // Taken after the real run, so that run's own files are part of the baseline.
        const QStringList before = traces();

        const Ran lines = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("out-sh")), in},
                              dir.path());
        // Exit 1 because three jobs were left out, with one "--null" mention on standard error for
        // each. Their names appear in quotes with the line feed written as the escape "\n".
        QCOMPARE(lines.code, 1);
        QCOMPARE(lines.err.count(QLatin1String("--null")), unsafe.size());
        QVERIFY2(lines.err.contains(QLatin1String("/holiday\\ntouch PWNED3 #.mp4'")), qPrintable(lines.err));
        // One line per safe name. Every byte is a line end or at least 0x20; the UTF-8 bytes of
        // "ñandú" pass because they are compared unsigned.
        QCOMPARE(lines.out.count('\n'), safe.size());
        for (const char c : lines.out)
            QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, lines.out.constData());
        // Each line invokes the transcoder by its full path, with -y -i.
        QVERIFY(lines.out.startsWith(QFile::encodeName(ProgramDir) + "register.dat -y -i "));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-sh"))));  // a dry run makes nothing

        // Feeds `input` to the program's standard input and closes it, so sh or parallel reads to
        // the end and exits. It returns empty on exit 0, standard error otherwise, or a "not
        // installed" text when the program cannot start, which makes the comparison fail with that
        // reason.
        auto runWith = [&](const QString& program, const QStringList& args, const QByteArray& input) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(program, args);
            if (!p.waitForStarted())
                return QStringLiteral("%1 is not installed").arg(program);
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(120000);
            return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
        };
        // The test makes the folder the lines write into, since the dry run made none.
        QDir().mkpath(path(QStringLiteral("out-sh")));
        // With -e, sh stops at the first line that fails, and its standard error is returned.
        QCOMPARE(runWith(QStringLiteral("sh"), {QStringLiteral("-e")}, lines.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-sh"))), outputs(safe));
        // A line run again keeps the file the first run wrote, and says so.
        QProcess again;
        again.setWorkingDirectory(dir.path());
        // Only the first line runs again; its output already exists.
        again.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(lines.out.split('\n').first())});
        QVERIFY(again.waitForFinished(60000));
        const QByteArray said = again.readAllStandardError() + again.readAllStandardOutput();
        QVERIFY2(said.contains("exists and was kept; the output is"), said.constData());

        // A fresh dry run naming its own folder, so parallel's jobs cannot meet sh's files.
        // parallel -j2 runs each line as a command, two at a time.
        const Ran forParallel =
            run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("out-parallel")), in},
                dir.path());
        QDir().mkpath(path(QStringLiteral("out-parallel")));
        QCOMPARE(runWith(QStringLiteral("parallel"), {QStringLiteral("-j2")}, forParallel.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-parallel"))), outputs(safe));

        const Ran nul = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("--null"), QStringLiteral("-o"),
                                                  path(QStringLiteral("out-null")), in},
                            dir.path());
        // With --null nothing is left out: exit 0, empty standard error, and one NUL-ended record
        // per name, five in all.
        QVERIFY2(nul.code == 0 && nul.err.isEmpty(), qPrintable(nul.err));
        QCOMPARE(nul.out.count('\0'), safe.size() + unsafe.size());
        QDir().mkpath(path(QStringLiteral("out-null")));
        QCOMPARE(runWith(QStringLiteral("parallel"), {QStringLiteral("-0"), QStringLiteral("-j2")}, nul.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-null"))), outputs(safe + unsafe));
        // Each output matches the real run's file in size, so the lines perform the same
        // conversion.
        for (const QString& n : outputs(safe + unsafe))
            QCOMPARE(QFileInfo(path(QStringLiteral("out-null/") + n)).size(), QFileInfo(path(QStringLiteral("out-real/") + n)).size());

        // Nothing outside the output folders appeared or vanished during all the dry runs and line
        // executions.
        QCOMPARE(traces(), before);
    }

    // Names that hold escape sequences, line ends and wide characters: plain lines keep one
    // record per line, and on a real terminal (40 and 80 columns) no escape of a name reaches
    // it raw and no redrawn line is wider than the terminal.
    void namesNeverReachTheTerminalRaw()
    {
        const QString in = path(QStringLiteral("term"));
        QDir().mkpath(in);
        // A colour escape, a title-setting sequence ended by BEL, a line feed, and a name wide
        // enough to overflow either terminal width.
        const QStringList names{QStringLiteral("\x1b[31mred.avi"), QStringLiteral("\x1b]0;owned\x07.avi"),
                                QStringLiteral("two\nlines.avi"),
                                QStringLiteral("日本語の長い名前の映像ファイルです日本語の長い名前の映像ファイルです.avi")};
        for (const QString& n : names)
            QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + u'/' + n));
        const QStringList args{QStringLiteral("-p"), QStringLiteral("17"), QStringLiteral("--jobs"), QStringLiteral("2"), in};

        // Run through pipes, not a terminal, so the output is plain records.
        const Ran plain = run(args + QStringList{QStringLiteral("-o"), path(QStringLiteral("out-lines"))}, dir.path());
        QVERIFY2(plain.code == 0, qPrintable(plain.err));
        const QByteArray all = plain.out + plain.err.toUtf8();
        // No escape or BEL byte may reach either stream.
        QVERIFY(!all.contains('\x1b') && !all.contains('\x07'));
        // Every standard-output line starts with a record word, so a name's line feed never begins
        // a line of its own.
        for (const QByteArray& l : plain.out.trimmed().split('\n'))
            QVERIFY2(QRegularExpression(QStringLiteral("^(started|progress|batch|finished|done:) ")).match(QString::fromUtf8(l)).hasMatch(),
                     l.constData());
        // The name's line feed is shown as the escape "\n" inside the quoted output path.
        QVERIFY2(plain.out.contains("/two\\nlines.mp3'"), plain.out.constData());

        for (const int columns : {40, 80}) {
            const QString out = path(QStringLiteral("out-tty%1").arg(columns));
            QProcess script;
            script.setWorkingDirectory(dir.path());
            // `script` gives the program a terminal of its own, of the width set first.
            QString command = QStringLiteral("stty cols %1 rows 30; exec '%2' -p 17 --jobs 2 -o '%3' '%4'").arg(columns).arg(Cli, out, in);
            script.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
            QVERIFY(script.waitForFinished(120000));
            QCOMPARE(script.exitCode(), 0);
            const QByteArray seen = script.readAllStandardOutput();
            // "\x1b[K" (erase to end of line) shows the block was drawn for a terminal rather than
            // printed as plain lines.
            QVERIFY2(seen.contains("\x1b[K"), seen.constData());  // the block was drawn
            // The program's own redraw codes may appear, but a name's colour, title sequence or
            // BEL must not.
            QVERIFY(!seen.contains("\x1b[31m") && !seen.contains("\x1b]") && !seen.contains('\x07'));
            QCOMPARE(filesIn(out).size(), names.size());
            // Each drawn line: what follows the last line end or cursor move, up to its "erase to
            // the end of line".
            for (QByteArray drawn : seen.split('\n')) {
                if (!drawn.contains("\x1b[K"))
                    continue;
                drawn = drawn.left(drawn.indexOf("\x1b[K"));
                // Keeps what follows the last "\x1b[J" or carriage return, the start of the
                // redrawn line.
                drawn = drawn.mid(std::max(drawn.lastIndexOf("\x1b[J") + 3, drawn.lastIndexOf('\r') + 1));
                int width = 0;
                for (const char32_t c : QString::fromUtf8(drawn).toUcs4())
                    width += (c >= 0x3000 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xff60) ? 2 : 1;
                QVERIFY2(width < columns, drawn.constData());
            }
        }
    }
};

// Runs TestCli through VC_TEST_MAIN. The .moc include after it provides the meta-object code for
// the Q_OBJECT class declared in this file.
VC_TEST_MAIN(TestCli)
#include "tst_cli.moc"
