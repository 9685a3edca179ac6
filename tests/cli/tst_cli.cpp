// videoconverter-cli run as users run it, on the real register.dat and ffmpeg: a table of command
// lines with their exit codes and messages, conversions of files and folders (several jobs at
// once, numbered names, JSON events), the authored DVD folder, Ctrl+C during the second job of
// three and SIGTERM with two jobs running (no process left, no partial file), and --dry-run's
// lines run through sh (and GNU parallel) giving the same files as a run, hostile names
// included.
#include "tests/convert/StandInProgram.h"
#include "tests/support/TestMain.h"
#include "tests/support/CutMedia.h"
#include "tests/support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
const QString Cli = ProgramDir + QStringLiteral("videoconverter-cli");
const QString DvdFolder = QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");

struct Ran {
    int code = -1;
    QByteArray out;
    QString err;
};

// The environment of a run: the test's HOME, and any "NAME=value" given.
QProcessEnvironment environment(const QStringList& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : extra)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    return env;
}

Ran run(const QStringList& args, const QString& workDir, const QStringList& env = {}, const QString& program = Cli)
{
    QProcess p;
    p.setProcessEnvironment(environment(env));
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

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
        QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text))
            found.append(pid);
    }
    return found;
}

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    // Starts the program and waits until its standard output holds every text.
    static bool waitForOutput(QProcess& p, QByteArray& seen, const QList<QByteArray>& texts, int ms = 60000)
    {
        if (!p.waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        auto all = [&] {
            return std::all_of(texts.begin(), texts.end(), [&](const QByteArray& x) { return seen.contains(x); });
        };
        while (!all() && t.elapsed() < ms && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
        }
        return all();
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable() || !QFileInfo(Cli).isExecutable())
            QSKIP("register.dat or videoconverter-cli is not built");
        QVERIFY(fixtures::makeClip(path(QStringLiteral("a.avi")), 2.0));
        QVERIFY(fixtures::makeClip(path(QStringLiteral("b.mp4")), 2.0));
        QVERIFY(fixtures::makeClip(path(QStringLiteral("long.avi")), 60.0));
    }

    // Linked against the engine and Qt Core only: it runs where no display library is installed.
    void linksNoWidgetLibrary()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {Cli});
        QVERIFY(ldd.waitForFinished());
        const QByteArray libs = ldd.readAllStandardOutput();
        QVERIFY(libs.contains("libQt6Core"));
        for (const char* gui : {"libQt6Widgets", "libQt6Gui", "libmpv", "libX11", "libGL"})
            QVERIFY2(!libs.contains(gui), gui);
    }

    void commandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");      // a part of standard error
        QTest::addColumn<QByteArray>("out");   // a part of standard output

        const QString a = path(QStringLiteral("a.avi"));
        QTest::newRow("help") << QStringList{"--help"} << QStringList{} << 0 << "" << QByteArray("--dry-run");
        QTest::newRow("no inputs") << QStringList{} << QStringList{} << 2 << "no inputs" << QByteArray();
        QTest::newRow("usage follows an error") << QStringList{"--bogus", a} << QStringList{} << 2 << "Usage: videoconverter-cli" << QByteArray();
        QTest::newRow("unknown profile") << QStringList{"-p", "betamax", a} << QStringList{} << 2 << "no profile is named" << QByteArray();
        QTest::newRow("unknown item lists the valid") << QStringList{"-p", "7", "--video-quality", "best", a} << QStringList{} << 2
                                                      << "give one of 0 \"Higher Quality\"" << QByteArray();
        QTest::newRow("disabled box given a value") << QStringList{"-p", "17", "--video-quality", "0", a} << QStringList{} << 2
                                                    << "no choice of video quality" << QByteArray();
        QTest::newRow("output folder cannot be made") << QStringList{"-o", path("no/such/folder"), a} << QStringList{} << 1
                                                      << "no/such/folder" << QByteArray();
        QTest::newRow("unreadable source, the rest go on")
            << QStringList{"-p", "17", "-o", path("out-mixed"), path("none.avi"), path("notes.txt"), a} << QStringList{} << 1
            << "not added: " + path("none.avi") << QByteArray("finished [1/1]");
        QTest::newRow("ffmpeg missing") << QStringList{"-o", path("out-noff"), a}
                                        << QStringList{"VC_FFMPEG=/nonexistent/ffmpeg", "VC_FFPROBE=/nonexistent/ffprobe"} << 1
                                        << "not added: " + a << QByteArray();
    }

    void commandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, code);
        QFETCH(QString, err);
        QFETCH(QByteArray, out);
        QFile notes(path(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a video\n");
        notes.close();
        const Ran r = run(args, dir.path(), env);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QVERIFY2(r.out.contains(out), r.out.constData());
        if (code == 2)
            QVERIFY(r.err.contains(QLatin1String("Usage:")));
    }

    // The output folder is checked before any source is probed, with the cause named; nothing
    // is probed and nothing is made.
    void outputFolderComesFirst_data()
    {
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
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QStringList& mode : {QStringList{}, QStringList{QStringLiteral("--dry-run")}}) {
            const Ran r = run(mode + QStringList{QStringLiteral("-o"), path(folder), path(QStringLiteral("a.avi")), path(QStringLiteral("b.mp4"))},
                              dir.path(), {QStringLiteral("VC_FFPROBE=") + probe});
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, QStringLiteral("videoconverter-cli: Cannot create the output folder %1: %2\n").arg(path(folder), cause));
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("first/probed"))));
        }
        QCOMPARE(filesIn(path(QStringLiteral("first"))), (QStringList{"file", "probe.sh"}));
    }

    void missingTranscoder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("bare"));
        QVERIFY(QFile::copy(Cli, path(QStringLiteral("bare/videoconverter-cli"))));
        QVERIFY(QFile::copy(ProgramDir + QStringLiteral("profiles.pop"), path(QStringLiteral("bare/profiles.pop"))));
        const Ran r = run({QStringLiteral("-o"), path(QStringLiteral("out-bare")), path(QStringLiteral("a.avi"))}, dir.path(), {},
                          path(QStringLiteral("bare/videoconverter-cli")));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QLatin1String("register.dat")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-bare"))));
    }

    // Files and a folder (as "Add Folder" takes it) in the given order, two at once, into a folder
    // where one name is taken: that file is kept and the output takes the numbered name.
    void convertsFilesAndFoldersWithJsonEvents()
    {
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

        const Ran r = run({QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-p"),
                           QStringLiteral("7"), QStringLiteral("-o"), out, path(QStringLiteral("b.mp4")), in},
                          dir.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QList<QJsonObject> ev = events(r.out);
        QStringList started, ended;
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
        QCOMPARE(started, (QStringList{"b.mp4>b.wmv", "a.avi>a_1.wmv", "B.mp4>B.wmv"}));
        ended.sort();
        QCOMPARE(ended, (QStringList{"1", "2", "3"}));
        QCOMPARE(ev.last()[QStringLiteral("event")].toString(), QStringLiteral("done"));
        QCOMPARE(ev.last()[QStringLiteral("finished")].toInt(), 3);
        QCOMPARE(ev.last()[QStringLiteral("exitCode")].toInt(), 0);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("the user's file"));
        QCOMPARE(filesIn(out), (QStringList{"B.wmv", "a.wmv", "a_1.wmv", "b.wmv"}));
        QCOMPARE(fixtures::probe(out + QStringLiteral("/a_1.wmv"), QStringLiteral("stream=width"), QStringLiteral("v:0")),
                 QStringLiteral("640"));
    }

    // The DVD's rows as the DVD edition lists them; a chapter with the second audio stream.
    void dvdRows()
    {
        if (!QFileInfo::exists(DvdFolder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            QSKIP("the DVD fixture is missing (run the dvd_fixture test)");
        Ran r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--list-titles")}, dir.path());
        QCOMPARE(r.code, 0);
        const QList<QByteArray> rows = r.out.trimmed().split('\n');
        QVERIFY2(rows.size() >= 5, r.out.constData());
        QVERIFY(rows[0].startsWith("1\tTitle_01\t720x576\t00:00:12\taudio: "));
        QVERIFY(rows[2].startsWith("3\t  Chapter_02\t"));
        QVERIFY(rows[0].contains("(0x81)"));

        r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--titles"), QStringLiteral("3"),
                 QStringLiteral("--audio"), QStringLiteral("0x99"), QStringLiteral("-o"), path(QStringLiteral("dvd-out"))},
                dir.path());
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QLatin1String("0x80, 0x81")), qPrintable(r.err));

        r = run({QStringLiteral("--dvd"), DvdFolder, QStringLiteral("--chapters"), QStringLiteral("--titles"), QStringLiteral("3"),
                 QStringLiteral("--audio"), QStringLiteral("0x81"), QStringLiteral("-p"), QStringLiteral("17"),
                 QStringLiteral("-o"), path(QStringLiteral("dvd-out"))},
                dir.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString out = path(QStringLiteral("dvd-out/Chapter_02.mp3"));
        QVERIFY2(QFileInfo::exists(out), qPrintable(filesIn(path(QStringLiteral("dvd-out"))).join(u' ')));
        const double seconds = fixtures::probe(out, QStringLiteral("format=duration")).toDouble();
        QVERIFY2(seconds > 3.5 && seconds < 4.6, qPrintable(QString::number(seconds)));
    }

    // --start/--end cut every job: the output is that part, exact to the frame, the progress
    // reaches 100 % on the cut's length; an end past a source's length fails that job, leaving
    // no file; a start after the end is a usage error.
    void cutsEveryJob()
    {
        const QString stamp = path(QStringLiteral("stamp.mp4"));
        QVERIFY(cutmedia::makeStampClip(stamp));
        const QString out = path(QStringLiteral("cut-out"));
        Ran r = run({QStringLiteral("--json"), QStringLiteral("-p"), QStringLiteral("122"), QStringLiteral("--start"),
                     QStringLiteral("00:00:05.000"), QStringLiteral("--duration"), QStringLiteral("7"), QStringLiteral("-o"), out,
                     stamp, path(QStringLiteral("a.avi"))},
                    dir.path());
        QCOMPARE(r.code, 1);  // a.avi lasts 2 s: its job fails
        const QString wrong = cutmedia::checkCut(out + QStringLiteral("/stamp.mp4"), stamp, 5.0, 7.0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        double last = 0;
        QString failure;
        for (const QJsonObject& e : events(r.out)) {
            if (e[QStringLiteral("event")].toString() == QLatin1String("progress") && e[QStringLiteral("job")].toInt() == 1)
                last = e[QStringLiteral("percent")].toDouble();
            if (e[QStringLiteral("event")].toString() == QLatin1String("failed"))
                failure = e[QStringLiteral("reason")].toString();
        }
        QVERIFY2(last >= 85, qPrintable(QString::number(last)));
        QVERIFY2(failure.contains(QLatin1String("past the length")), qPrintable(failure + r.out));
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("stamp.mp4")});

        r = run({QStringLiteral("--start"), QStringLiteral("9"), QStringLiteral("--end"), QStringLiteral("5"), stamp}, dir.path());
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QLatin1String("--start (00:00:09.000) must come before --end (00:00:05.000)")), qPrintable(r.err));
    }

    // Ctrl+C while the second of three jobs converts: exit 130 at once, the third never starts,
    // no transcoder or ffmpeg is left and only the first job's output stays.
    void ctrlCDuringTheSecondOfThree()
    {
        const QString out = path(QStringLiteral("out-int"));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--size"), QStringLiteral("1280x720"),
                      QStringLiteral("-o"), out, path(QStringLiteral("a.avi")), path(QStringLiteral("long.avi")),
                      path(QStringLiteral("b.mp4"))});
        QByteArray seen;
        QVERIFY2(waitForOutput(p, seen, {"started [2/3]", "progress [2/3]"}), seen.constData());
        QVERIFY(!processesMentioning(out).isEmpty());
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        QVERIFY2(seen.contains("stopped [2/3]") && !seen.contains("[3/3]"), seen.constData());
        QVERIFY(processesMentioning(out).isEmpty());
        QCOMPARE(filesIn(out), QStringList{"a.wmv"});
    }

    // SIGTERM with two jobs running stops both.
    void sigtermStopsEveryRunningJob()
    {
        const QString out = path(QStringLiteral("out-term"));
        QVERIFY(QFile::copy(path(QStringLiteral("long.avi")), path(QStringLiteral("long2.avi"))));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("--json"), QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("-p"), QStringLiteral("7"),
                      QStringLiteral("--size"), QStringLiteral("1280x720"), QStringLiteral("-o"), out,
                      path(QStringLiteral("long.avi")), path(QStringLiteral("long2.avi"))});
        QByteArray seen;
        QVERIFY2(waitForOutput(p, seen, {"\"event\":\"progress\",\"job\":1", "\"event\":\"progress\",\"job\":2"}), seen.constData());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        QCOMPARE(p.exitCode(), 143);
        const QList<QJsonObject> ev = events(seen);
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
        const QStringList safe{QStringLiteral("-lead \"dq\" 'sq' $(touch PWNED) `touch PWNED2` back\\slash.avi"),
                               QStringLiteral("ñandú clip.mp4")};
        const QStringList unsafe{QStringLiteral("holiday\ntouch PWNED3 #.mp4"), QStringLiteral("two\nlines.avi"),
                                 QStringLiteral("\x1b[31mred\r.avi")};
        for (const QString& n : safe + unsafe)
            QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + u'/' + n));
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
        const Ran real = run(choices + QStringList{QStringLiteral("-o"), path(QStringLiteral("out-real")), in}, dir.path());
        QVERIFY2(real.code == 0, qPrintable(real.err));
        QCOMPARE(filesIn(path(QStringLiteral("out-real"))), outputs(safe + unsafe));
        const QStringList before = traces();

        const Ran lines = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("out-sh")), in},
                              dir.path());
        QCOMPARE(lines.code, 1);
        QCOMPARE(lines.err.count(QLatin1String("--null")), unsafe.size());
        QVERIFY2(lines.err.contains(QLatin1String("/holiday\\ntouch PWNED3 #.mp4'")), qPrintable(lines.err));
        QCOMPARE(lines.out.count('\n'), safe.size());
        for (const char c : lines.out)
            QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, lines.out.constData());
        QVERIFY(lines.out.startsWith(QFile::encodeName(ProgramDir) + "register.dat -y -i "));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-sh"))));  // a dry run makes nothing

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
        QDir().mkpath(path(QStringLiteral("out-sh")));
        QCOMPARE(runWith(QStringLiteral("sh"), {QStringLiteral("-e")}, lines.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-sh"))), outputs(safe));

        const Ran forParallel =
            run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("out-parallel")), in},
                dir.path());
        QDir().mkpath(path(QStringLiteral("out-parallel")));
        QCOMPARE(runWith(QStringLiteral("parallel"), {QStringLiteral("-j2")}, forParallel.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-parallel"))), outputs(safe));

        const Ran nul = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("--null"), QStringLiteral("-o"),
                                                  path(QStringLiteral("out-null")), in},
                            dir.path());
        QVERIFY2(nul.code == 0 && nul.err.isEmpty(), qPrintable(nul.err));
        QCOMPARE(nul.out.count('\0'), safe.size() + unsafe.size());
        QDir().mkpath(path(QStringLiteral("out-null")));
        QCOMPARE(runWith(QStringLiteral("parallel"), {QStringLiteral("-0"), QStringLiteral("-j2")}, nul.out), QString());
        QCOMPARE(filesIn(path(QStringLiteral("out-null"))), outputs(safe + unsafe));
        for (const QString& n : outputs(safe + unsafe))
            QCOMPARE(QFileInfo(path(QStringLiteral("out-null/") + n)).size(), QFileInfo(path(QStringLiteral("out-real/") + n)).size());

        QCOMPARE(traces(), before);
    }

    // Names that hold escape sequences, line ends and wide characters: plain lines keep one
    // record per line, and on a real terminal (40 and 80 columns) no escape of a name reaches
    // it raw and no redrawn line is wider than the terminal.
    void namesNeverReachTheTerminalRaw()
    {
        const QString in = path(QStringLiteral("term"));
        QDir().mkpath(in);
        const QStringList names{QStringLiteral("\x1b[31mred.avi"), QStringLiteral("\x1b]0;owned\x07.avi"),
                                QStringLiteral("two\nlines.avi"),
                                QStringLiteral("日本語の長い名前の映像ファイルです日本語の長い名前の映像ファイルです.avi")};
        for (const QString& n : names)
            QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), in + u'/' + n));
        const QStringList args{QStringLiteral("-p"), QStringLiteral("17"), QStringLiteral("--jobs"), QStringLiteral("2"), in};

        const Ran plain = run(args + QStringList{QStringLiteral("-o"), path(QStringLiteral("out-lines"))}, dir.path());
        QVERIFY2(plain.code == 0, qPrintable(plain.err));
        const QByteArray all = plain.out + plain.err.toUtf8();
        QVERIFY(!all.contains('\x1b') && !all.contains('\x07'));
        for (const QByteArray& l : plain.out.trimmed().split('\n'))
            QVERIFY2(QRegularExpression(QStringLiteral("^(started|progress|batch|finished|done:) ")).match(QString::fromUtf8(l)).hasMatch(),
                     l.constData());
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
            QVERIFY2(seen.contains("\x1b[K"), seen.constData());  // the block was drawn
            QVERIFY(!seen.contains("\x1b[31m") && !seen.contains("\x1b]") && !seen.contains('\x07'));
            QCOMPARE(filesIn(out).size(), names.size());
            // Each drawn line: what follows the last line end or cursor move, up to its "erase to
            // the end of line".
            for (QByteArray drawn : seen.split('\n')) {
                if (!drawn.contains("\x1b[K"))
                    continue;
                drawn = drawn.left(drawn.indexOf("\x1b[K"));
                drawn = drawn.mid(std::max(drawn.lastIndexOf("\x1b[J") + 3, drawn.lastIndexOf('\r') + 1));
                int width = 0;
                for (const char32_t c : QString::fromUtf8(drawn).toUcs4())
                    width += (c >= 0x3000 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xff60) ? 2 : 1;
                QVERIFY2(width < columns, drawn.constData());
            }
        }
    }
};

VC_TEST_MAIN(TestCli)
#include "tst_cli.moc"
