// Rows side by side in the window: a batch of 8 short clips (a test picture under noise, which
// does not compress trivially) converted with the real register.dat by the window's adapter,
// with 1 and with 2 rows at once. The two take turns (1 2, 2 1, ...) and each pair gives its
// ratio of wall times, 1 at once / 2 at once; the median is printed. While the batches run, each
// event the window's thread handles is timed (by the thread's CPU clock and by the wall clock):
// the longest busy interval is printed for each. Target: none over 16 ms while 2 jobs convert.
// Without a display it runs itself under xvfb-run.
//   build/bench/jobs/bench_jobs [pairs]     (default 4)
#include "bench/support/BenchSupport.h"
#include "profiles/ProfileFile.h"
#include "tests/convert/StandIn.h"
#include "tests/support/Fixtures.h"
#include "ui/convert/ConversionController.h"
#include "ui/sources/SourceList.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
constexpr int Clips = 8;

double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times each event the GUI thread handles at the outermost level.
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
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
        longestWallMs = std::max(longestWallMs, nowMs() - wall);
        --depth_;
        return result;
    }
    bool measuring = false;
    double longestCpuMs = 0, longestWallMs = 0;

private:
    int depth_ = 0;
};

struct Longest {
    double cpuMs = 0, wallMs = 0;
};

// Converts the clips with profile 7 into `out` in a shown window, `jobs` rows at once.
Sample runBatch(const QStringList& clips, const QString& out, int jobs, Longest* busy)
{
    standin::Window win(ProgramDir);
    profilefile::ProfileBlock block;
    QString error;
    profilefile::ReadProfileBlock(ProgramDir + profilefile::FileName, 7, &block, &error);
    win.useProfile(7, {QStringLiteral("320x240"), QStringLiteral("640x480")}, 1, 2, 2, block.argumentLine.value_or(QString()));
    win.form.ed_output->setText(out);
    for (const QString& c : clips)
        win.addRow({c, QStringLiteral("640x480"), QStringLiteral("00:00:04"), QStringLiteral("1000"), QStringLiteral("128")},
                   QFileInfo(c).completeBaseName());
    SourceList list(*win.ctx);
    win.ctx->fileRows = &list;
    win.state.JobsAtOnce = jobs;
    win.widget.resize(781, 558);
    win.widget.show();
    (void)QTest::qWaitForWindowExposed(&win.widget);
    ConversionController conv(*win.ctx);
    auto* app = static_cast<TimedApp*>(QCoreApplication::instance());
    app->longestCpuMs = app->longestWallMs = 0;
    app->measuring = true;
    const Sample s = measure([&] {
        conv.StartConversion();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!win.state.IsConverting)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        for (int r = 0; r < win.rows(); ++r)
            if (win.status(r) != QLatin1String("Finish"))
                return false;
        return true;
    });
    app->measuring = false;
    busy->cpuMs = std::max(busy->cpuMs, app->longestCpuMs);
    busy->wallMs = std::max(busy->wallMs, app->longestWallMs);
    QDir(out).removeRecursively();
    return s;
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
    const int pairs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 4;
    if (!QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()) {
        std::fprintf(stderr, "register.dat is not built in %s\n", qPrintable(ProgramDir));
        return 1;
    }
    QTemporaryDir dir;
    QStringList clips;
    for (int i = 0; i < Clips; ++i) {
        clips.append(dir.path() + QStringLiteral("/clip%1.avi").arg(i));
        if (!fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=4,noise=alls=20:allf=t", "-f",
                               "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=4", "-shortest", clips.last()})) {
            std::fprintf(stderr, "ffmpeg could not make the clips\n");
            return 1;
        }
    }
    std::printf("%d clips of 4 s, 640x480, profile 7; %d pairs; %d processor cores\n\n", Clips, pairs,
                QThread::idealThreadCount());
    std::fflush(stdout);

    Longest one, two;
    int batch = 0;
    Pairs p;
    p.run(
        pairs, [&] { return runBatch(clips, dir.path() + QStringLiteral("/out%1").arg(batch++), 1, &one); },
        [&] { return runBatch(clips, dir.path() + QStringLiteral("/out%1").arg(batch++), 2, &two); });

    auto wall = [](const std::vector<Sample>& v) { return Pairs::medianOf(v, &Sample::wallMs) / 1e3; };
    auto cpu = [](const std::vector<Sample>& v) { return Pairs::medianOf(v, &Sample::cpuMs) / 1e3; };
    std::printf("batch of %d clips (median of the pairs)   wall      CPU of all its processes\n", Clips);
    std::printf("  1 at once                             %6.2f s   %6.2f s\n", wall(p.a), cpu(p.a));
    std::printf("  2 at once                             %6.2f s   %6.2f s\n", wall(p.b), cpu(p.b));
    std::printf("ratio 1 at once / 2 at once, the median of the pairs' own: %.3fx wall (above 1: 2 at once is faster)\n",
                median(p.wallRatio));
    std::printf("the window's longest busy interval while converting: 1 at once %.2f ms CPU (%.2f ms wall), "
                "2 at once %.2f ms CPU (%.2f ms wall) (target with 2: under 16 ms: %s)\n",
                one.cpuMs, one.wallMs, two.cpuMs, two.wallMs, two.cpuMs < 16 ? "met" : "MISSED");
    return 0;
}
