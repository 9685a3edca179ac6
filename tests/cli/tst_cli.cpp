// videoconverter-cli run as users run it, on the real register.dat and ffmpeg: a table of command
// lines with their exit codes and messages, conversions of files and folders (several jobs at
// once, numbered names, JSON events), the authored DVD folder, Ctrl+C during the second job of
// three and SIGTERM with two jobs running (no process left, no partial file), and --dry-run's
// lines run through sh (and GNU parallel) giving the same files as a run, hostile names
// included.
#include "tests/convert/StandInProgram.h"
#include "tests/support/TestMain.h"
#include "tests/support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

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

    // Ctrl+C while the second of three jobs converts: exit 130 at once, the third never starts,
    // no transcoder or ffmpeg is left and only the first job's output stays. The transcoder ran
    // at the nice value asked for.
    void ctrlCDuringTheSecondOfThree()
    {
        const QString out = path(QStringLiteral("out-int"));
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(Cli, {QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--size"), QStringLiteral("1280x720"),
                      QStringLiteral("--nice"), QStringLiteral("7"), QStringLiteral("-o"), out, path(QStringLiteral("a.avi")),
                      path(QStringLiteral("long.avi")), path(QStringLiteral("b.mp4"))});
        QByteArray seen;
        QVERIFY2(waitForOutput(p, seen, {"started [2/3]", "progress [2/3]"}), seen.constData());
        QStringList transcoders = processesMentioning(out);
        transcoders.removeAll(QString::number(p.processId()));
        QVERIFY(!transcoders.isEmpty());
        for (const QString& pid : transcoders)
            QCOMPARE(standin::niceValue(pid.toLongLong()), 7);
        QCOMPARE(standin::niceValue(p.processId()), 0);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 130);
        QVERIFY2(seen.contains("stopped [2/3]") && !seen.contains("[3/3]"), seen.constData());
        QVERIFY(processesMentioning(out).isEmpty());
        QCOMPARE(filesIn(out), QStringList{"a.wmv"});
    }

    // SIGTERM with two jobs running stops both. Both ran at the default nice value.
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
        QStringList transcoders = processesMentioning(out);
        transcoders.removeAll(QString::number(p.processId()));
        QVERIFY(transcoders.size() >= 2);
        for (const QString& pid : transcoders)
            QCOMPARE(standin::niceValue(pid.toLongLong()), 10);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(15000));
        seen += p.readAllStandardOutput();
        QCOMPARE(p.exitCode(), 143);
        const QList<QJsonObject> ev = events(seen);
        QCOMPARE(ev.last()[QStringLiteral("stopped")].toInt(), 2);
        QVERIFY(processesMentioning(out).isEmpty());
        QCOMPARE(filesIn(out), QStringList{});
    }

    // The dry run's lines, run by sh or by GNU parallel, write the files a run writes, whatever
    // the names hold.
    void dryRunGivesTheSameFiles()
    {
        const QStringList names{QStringLiteral("-lead \"dq\" 'sq' $(touch PWNED) `touch PWNED2` back\\slash.avi"),
                                QStringLiteral("two\nlines.avi"), QStringLiteral("ñandú clip.mp4")};
        QStringList files;
        for (const QString& n : names) {
            QVERIFY(QFile::copy(path(QStringLiteral("a.avi")), path(n)));
            files << path(n);
        }
        const QStringList choices{QStringLiteral("-p"), QStringLiteral("17"), QStringLiteral("--audio-quality"), QStringLiteral("Low Quality")};
        const Ran real = run(choices + QStringList{QStringLiteral("-o"), path(QStringLiteral("out-real"))} + files, dir.path());
        QVERIFY2(real.code == 0, qPrintable(real.err));
        const Ran dry = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), path(QStringLiteral("out-sh"))} + files,
                            dir.path());
        QVERIFY2(dry.code == 0, qPrintable(dry.err));
        QVERIFY(dry.err.isEmpty());
        QVERIFY(dry.out.startsWith(QFile::encodeName(ProgramDir) + "register.dat -y -i "));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out-sh/two\nlines.mp3"))));  // nothing converted yet

        QProcess sh;
        sh.setWorkingDirectory(dir.path());
        sh.start(QStringLiteral("sh"), {QStringLiteral("-e")});
        sh.write(dry.out);
        sh.closeWriteChannel();
        QVERIFY(sh.waitForFinished(120000));
        QCOMPARE(sh.exitCode(), 0);
        const QStringList expected{QStringLiteral("-lead \"dq\" 'sq' $(touch PWNED) `touch PWNED2` back\\slash.mp3"),
                                   QStringLiteral("two\nlines.mp3"), QStringLiteral("ñandú clip.mp3")};
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(filesIn(path(QStringLiteral("out-real"))), sorted);
        QCOMPARE(filesIn(path(QStringLiteral("out-sh"))), sorted);
        for (const QString& n : expected)
            QCOMPARE(QFileInfo(path(QStringLiteral("out-sh/") + n)).size(), QFileInfo(path(QStringLiteral("out-real/") + n)).size());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("PWNED"))) && !QFileInfo::exists(path(QStringLiteral("PWNED2"))));
        QVERIFY(!QFileInfo::exists(ProgramDir + QStringLiteral("PWNED")));

        // The same jobs handed to GNU parallel, two at a time, NUL-ended for the name that holds
        // a line end.
        const Ran nul = run(choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-0"), QStringLiteral("-o"),
                                                  path(QStringLiteral("out-parallel"))} + files,
                            dir.path());
        QCOMPARE(nul.code, 0);
        QCOMPARE(nul.out.count('\0'), 3);
        QProcess parallel;
        parallel.setWorkingDirectory(dir.path());
        parallel.start(QStringLiteral("parallel"), {QStringLiteral("-0"), QStringLiteral("-j2")});
        if (!parallel.waitForStarted())
            QSKIP("GNU parallel is not installed (Debian package parallel)");
        parallel.write(nul.out);
        parallel.closeWriteChannel();
        QVERIFY(parallel.waitForFinished(120000));
        QVERIFY2(parallel.exitCode() == 0, parallel.readAllStandardError().constData());
        QCOMPARE(filesIn(path(QStringLiteral("out-parallel"))), sorted);
    }
};

VC_TEST_MAIN(TestCli)
#include "tst_cli.moc"
