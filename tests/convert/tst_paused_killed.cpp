// A window killed outright (SIGKILL) while its conversion is paused, with the real register.dat
// and ffmpeg: nothing of the job may stay behind, stopped or running, and no file is left. Under
// a child subreaper (as desktop sessions start programs) the orphans come to this test, whose
// process group shares the session, so the kernel's rule for orphaned stopped groups never
// frees a stopped process: only a transcoder that was never stopped can act on its parent's
// death.
#include "tests/support/Fixtures.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

// The state letter of a process from /proc ("T" stopped, "Z" zombie); empty when gone.
QByteArray stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1);
}

QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 1 && f[0] != "Z" && f[1].toLongLong() == parent)
            found << e.toLongLong();
    }
    return found;
}

// Reaps the process when it came to us; true once it is gone or a zombie of someone else's.
bool ended(qint64 pid)
{
    ::waitpid(pid_t(pid), nullptr, WNOHANG);
    const QByteArray s = stateOf(pid);
    return s.isEmpty() || s == "Z";
}

} // namespace

class TestPausedKilled : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    void pausedJobEndsWithTheWindow_data()
    {
        QTest::addColumn<bool>("subreaper");
        QTest::newRow("under a subreaper") << true;
        QTest::newRow("orphans to init") << false;
    }

    void pausedJobEndsWithTheWindow()
    {
        QFETCH(bool, subreaper);
        if (!QFile::exists(QStringLiteral(VC_PROGRAM_DIR "/register.dat")))
            QSKIP("register.dat is not built");
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, subreaper ? 1 : 0) == 0);
        QTemporaryDir dir;
        const QString source = dir.path() + QStringLiteral("/clip.avi");
        QVERIFY(fixtures::makeClip(source, 20.0, QStringLiteral("160x120")));
        const QString out = dir.path() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(out));

        QProcess window;
        window.setProcessChannelMode(QProcess::ForwardedChannels);
        window.start(QStringLiteral(VC_KILLED_HELPER),
                     {QStringLiteral("paused"), QStringLiteral(VC_PROGRAM_DIR "/"), source, out});
        QVERIFY(window.waitForStarted());
        qint64 transcoder = 0, ffmpeg = 0;
        QTRY_VERIFY_WITH_TIMEOUT((transcoder = childrenOf(window.processId()).value(0)) > 0
                                     && (ffmpeg = childrenOf(transcoder).value(0)) > 0,
                                 20000);
        // Paused: ffmpeg stopped where it is, the transcoder itself waiting, never stopped.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(ffmpeg), QByteArray("T"), 20000);
        QTest::qWait(200);
        QVERIFY(stateOf(transcoder) != "T");
        QCOMPARE(stateOf(ffmpeg), QByteArray("T"));

        ::kill(pid_t(window.processId()), SIGKILL);
        QVERIFY(window.waitForFinished(5000));
        QElapsedTimer clock;
        clock.start();
        while (!(ended(transcoder) && ended(ffmpeg)) && clock.elapsed() < 5000)
            QTest::qWait(50);
        QVERIFY2(ended(transcoder), stateOf(transcoder).constData());
        QVERIFY2(ended(ffmpeg), stateOf(ffmpeg).constData());
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

VC_TEST_MAIN(TestPausedKilled)
#include "tst_paused_killed.moc"
