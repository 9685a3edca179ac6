// Side-by-side figures of the runner with the real register.dat, on five clips of a test
// picture under noise (which does not compress trivially):
//   - a batch of the five through the runner (A) against the ffmpeg commands it ends up
//     running, run directly one after the other (B), and against the register.dat commands it
//     runs, run directly (C). The three take turns (A B C, B C A, C A B, ...) and each round
//     gives its ratios A / B, A / C and C / B, of the wall times and of the CPU times of all
//     processes involved; the medians are printed. Target: A / B at most 1.05x.
//   - the shown window's own busy intervals while the batches run: each event the GUI thread
//     handles, timed by the thread's CPU clock (its own work, not the time it waited for a
//     CPU on a loaded machine) and by the wall clock. Target: no interval over 50 ms.
// The commands are learnt once from a batch run with recording wrappers (VC_FFMPEG and a
// register.dat wrapper); the direct runs get the descriptors register.dat gives ffmpeg.
// Without a display it runs itself under xvfb-run.
//   build/bench/convert/bench_convert [rounds]     (default 5)
#include "bench/support/BenchSupport.h"
#include "ui/convert/ConversionController.h"
#include "ui/sources/SourceList.h"
#include "profiles/ProfileFile.h"
#include "tests/convert/StandIn.h"
#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times each event the GUI thread handles at the outermost level (nested loops inside a
// handler belong to that handler's interval).
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!measuring || depth_ > 0) {
            ++depth_;
            const bool result = QApplication::notify(receiver, event);
            --depth_;
            return result;
        }
        ++depth_;
        const double wall = nowMs(), cpu = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double cpuSpent = threadCpuMs() - cpu, wallSpent = nowMs() - wall;
        --depth_;
        longestCpuMs = std::max(longestCpuMs, cpuSpent);
        longestWallMs = std::max(longestWallMs, wallSpent);
        busyCpuMs += cpuSpent;
        ++events;
        return result;
    }
    bool measuring = false;
    double longestCpuMs = 0, longestWallMs = 0, busyCpuMs = 0;
    long events = 0;

private:
    int depth_ = 0;
};

// Converts the clips with profile 7 (its argument line from profiles.pop) into `out` in a
// shown window, running the transcoder named `encoder`; false when a job did not finish. The
// batch is measured from the start of the conversion to its end.
bool runBatch(const QStringList& clips, const QString& out, const QString& encoder, Sample* sample = nullptr)
{
    standin::Window win(ProgramDir);
    win.state.CurrentJob.EncoderPath = encoder;
    profilefile::ProfileBlock block;
    QString error;
    profilefile::ReadProfileBlock(ProgramDir + profilefile::FileName, 7, &block, &error);
    win.useProfile(7, {QStringLiteral("320x240"), QStringLiteral("640x480")}, 1, 2, 2, block.argumentLine.value_or(QString()));
    win.form.ed_output->setText(out);
    for (const QString& c : clips)
        win.addRow({c, QStringLiteral("640x480"), QStringLiteral("00:00:10"), QStringLiteral("1000"), QStringLiteral("128")},
                   QFileInfo(c).completeBaseName());
    SourceList list(*win.ctx);
    win.ctx->fileRows = &list;
    win.widget.resize(781, 558);
    win.widget.show();
    (void)QTest::qWaitForWindowExposed(&win.widget);
    ConversionController conv(*win.ctx);
    auto* app = static_cast<TimedApp*>(QCoreApplication::instance());
    app->measuring = true;
    const Sample measured = measure([&] {
        conv.StartConversion();
        // Wait as the program's own loop does: blocked until something happens.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!win.state.IsConverting)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        return true;
    });
    app->measuring = false;
    if (sample)
        *sample = measured;
    bool finished = true;
    for (int r = 0; r < win.rows(); ++r)
        finished = finished && win.status(r) == QLatin1String("Finish");
    return finished;
}

// The recorded commands in turn: ffmpeg as register.dat runs it (see runAsRegisterDoes), with
// its unnamed output in `out`; register.dat with a fresh output name in `out` each time.
bool replay(const QList<QStringList>& commands, const QString& out)
{
    int n = 0;
    for (QStringList c : commands) {
        const bool reg = QFileInfo(c.first()).fileName() == QLatin1String("register.dat");
        if (reg)
            c.last() = out + QStringLiteral("/replay%1.wmv").arg(n++);
        if ((reg ? runProcess(c.first(), c.mid(1)) : runAsRegisterDoes(c, out)) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "no display, and xvfb-run could not be started\n");
        return 1;
    }
    TimedApp app(argc, argv);
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 5;
    const QString reg = ProgramDir + QStringLiteral("register.dat");
    if (!QFileInfo(reg).isExecutable()) {
        std::fprintf(stderr, "register.dat is not built in %s\n", qPrintable(ProgramDir));
        return 1;
    }
    QTemporaryDir dir;
    QStringList clips;
    for (int i = 0; i < 5; ++i) {
        clips.append(dir.path() + QStringLiteral("/clip%1.avi").arg(i));
        if (!fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=10,noise=alls=20:allf=t", "-f",
                               "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-shortest", clips.last()})) {
            std::fprintf(stderr, "ffmpeg could not make the clips\n");
            return 1;
        }
    }

    // The commands of a batch, learnt once.
    const QString log = dir.path() + QStringLiteral("/commands.log");
    qputenv("VC_FFMPEG", recordingWrapper(dir.path() + QStringLiteral("/ffmpeg"), log,
                                          QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))).toUtf8());
    const QString recorded = dir.path() + QStringLiteral("/recorded");
    QDir().mkpath(recorded);
    if (!runBatch(clips, recorded, recordingWrapper(dir.path() + QStringLiteral("/register.dat"), log, reg))) {
        std::fprintf(stderr, "the recording batch did not finish\n");
        return 1;
    }
    qunsetenv("VC_FFMPEG");
    QList<QStringList> ffmpegCommands, registerCommands;
    for (const QStringList& c : recordedCommands(log))
        (QFileInfo(c.first()).fileName() == QLatin1String("register.dat") ? registerCommands : ffmpegCommands).append(c);
    std::printf("a batch: %lld register.dat commands (probes and jobs) running %lld ffmpeg commands; %d rounds\n\n",
                (long long)registerCommands.size(), (long long)ffmpegCommands.size(), rounds);
    std::fflush(stdout);

    auto* timed = static_cast<TimedApp*>(QCoreApplication::instance());
    timed->longestCpuMs = timed->longestWallMs = timed->busyCpuMs = 0;
    timed->events = 0;
    std::vector<Sample> runner, direct, viaRegister;
    std::vector<double> runnerDirectWall, runnerDirectCpu, runnerRegisterWall, runnerRegisterCpu, registerDirectWall,
        registerDirectCpu;
    int batch = 0;
    for (int round = 0; round < rounds; ++round) {
        Sample s[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (round + k) % 3;
            const QString out = dir.path() + QStringLiteral("/out%1").arg(batch++);
            QDir().mkpath(out);
            if (which == 0 && !runBatch(clips, out, reg, &s[0])) {
                std::fprintf(stderr, "a batch did not finish\n");
                return 1;
            }
            if (which == 1)
                s[1] = measure([&] { return replay(ffmpegCommands, out); });
            if (which == 2)
                s[2] = measure([&] { return replay(registerCommands, out); });
            QDir(out).removeRecursively();
        }
        runner.push_back(s[0]);
        direct.push_back(s[1]);
        viaRegister.push_back(s[2]);
        runnerDirectWall.push_back(s[0].wallMs / s[1].wallMs);
        runnerDirectCpu.push_back(s[0].cpuMs / s[1].cpuMs);
        runnerRegisterWall.push_back(s[0].wallMs / s[2].wallMs);
        runnerRegisterCpu.push_back(s[0].cpuMs / s[2].cpuMs);
        registerDirectWall.push_back(s[2].wallMs / s[1].wallMs);
        registerDirectCpu.push_back(s[2].cpuMs / s[1].cpuMs);
    }
    auto wall = [](const std::vector<Sample>& v) { return Pairs::medianOf(v, &Sample::wallMs) / 1e3; };
    auto cpu = [](const std::vector<Sample>& v) { return Pairs::medianOf(v, &Sample::cpuMs) / 1e3; };
    std::printf("batch of 5 clips (median of the rounds)    wall      CPU of all its processes\n");
    std::printf("  through the runner (A)                 %6.2f s   %6.2f s, of which the window's process %.2f s\n",
                wall(runner), cpu(runner), Pairs::medianOf(runner, &Sample::selfCpuMs) / 1e3);
    std::printf("  its ffmpeg commands run directly (B)   %6.2f s   %6.2f s\n", wall(direct), cpu(direct));
    std::printf("  its register.dat commands run (C)      %6.2f s   %6.2f s\n", wall(viaRegister), cpu(viaRegister));
    const double ab = median(runnerDirectWall), abCpu = median(runnerDirectCpu);
    std::printf("ratios, the median of the rounds' own:  A / B %.3fx wall, %.3fx CPU (target <= 1.05x: %s)\n", ab, abCpu,
                std::max(ab, abCpu) <= 1.05 ? "met" : "MISSED");
    std::printf("                                        A / C %.3fx wall, %.3fx CPU;  C / B %.3fx wall, %.3fx CPU\n",
                median(runnerRegisterWall), median(runnerRegisterCpu), median(registerDirectWall), median(registerDirectCpu));
    std::printf("the shown window's busy intervals during the runner's batches: longest %.2f ms of its own CPU time (%.2f ms "
                "wall), %ld events, %.0f ms CPU in all (target: none over 50 ms: %s)\n",
                timed->longestCpuMs, timed->longestWallMs, timed->events, timed->busyCpuMs,
                timed->longestCpuMs <= 50 ? "met" : "MISSED");
    return 0;
}
