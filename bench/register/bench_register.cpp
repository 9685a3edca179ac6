// Side-by-side timings of register.dat against the ffmpeg tools, on media made here.
// A conversion first runs once with a recording wrapper (VC_FFMPEG) to learn the exact command
// register.dat runs for it; then register.dat (A) and that command run directly (B) alternate
// pair by pair (A B, B A, ...), each pair giving one ratio A / B of the wall times and one of
// the CPU times of all processes involved (much less moved by a loaded machine); the medians of
// the ratios are what register.dat adds. The direct command gets what register.dat hands it:
// its progress descriptor 3 (here /dev/null) and its unnamed output file as descriptor 4 (an
// O_TMPFILE in the same folder), so both sides do the same work. The conversion source is a test
// picture under noise, which does not compress trivially.
// A probe reads the file in register.dat's own process; it is set against "ffprobe -hide_banner
// FILE" as a user would run it, on small AVI, MP4, MKV and MPEG files and on a 2 GB MKV without
// stream statistics (made here by copying a clip's packets over and over, removed at the end).
// Targets: a conversion at most 1.03x the ffmpeg command it runs, a probe at most 0.5x ffprobe.
//   build/bench/register/bench_register [pairs]     (default 5; the probes run 3 times as many)
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace bench;

namespace {

bool make(const QStringList& args)
{
    return runProcess(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"} + args) == 0;
}

class Bench {
public:
    Bench(QString reg, QString dir) : reg_(std::move(reg)), dir_(std::move(dir))
    {
        log_ = dir_ + QStringLiteral("/commands.log");
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        QDir().mkpath(dir_ + QStringLiteral("/wrappers"));
        recording_ = environmentWith(
            {QStringLiteral("VC_FFMPEG=") + recordingWrapper(dir_ + QStringLiteral("/wrappers/ffmpeg"), log_, ffmpeg)});
    }

    // register.dat with `args` against the commands it runs; `output` is the file the conversion
    // writes (removed after each run, as register.dat never replaces one).
    void compare(const char* what, int pairs, const QStringList& args, const QString& output, double target)
    {
        QFile::remove(log_);
        if (runProcess(reg_, args, {}, recording_) != 0) {
            std::fprintf(stderr, "%s: register.dat failed\n", what);
            std::exit(1);
        }
        const QList<QStringList> commands = recordedCommands(log_);
        removeOutputs(output);
        if (commands.isEmpty()) {
            std::fprintf(stderr, "%s: register.dat ran nothing\n", what);
            std::exit(1);
        }
        const QString folder = output.isEmpty() ? dir_ : QFileInfo(output).absolutePath();
        Pairs p;
        p.run(
            pairs,
            [&] {
                const Sample s = measure([&] { return runProcess(reg_, args) == 0; });
                removeOutputs(output);
                return s;
            },
            [&] { return measure([&] { return runDirect(commands, folder); }); });
        report(what, p, QStringLiteral("its %1 command%2").arg(commands.size()).arg(commands.size() > 1 ? "s" : ""), target);
    }

    // register.dat's probe against "ffprobe -hide_banner FILE".
    void compareWithPlainProbe(const char* what, int pairs, const QString& file, double target)
    {
        Pairs p;
        p.run(
            pairs, [&] { return measure([&] { return runProcess(reg_, {QStringLiteral("-i"), file}) == 0; }); },
            [&] { return measure([&] { return runProcess(QStringLiteral("ffprobe"), {QStringLiteral("-hide_banner"), file}) == 0; }); });
        report(what, p, QStringLiteral("ffprobe"), target);
    }

private:
    static void report(const char* what, const Pairs& p, const QString& against, double target)
    {
        const double wall = median(p.wallRatio), cpu = median(p.cpuRatio);
        std::printf("%-40s register.dat %8.1f ms  %-16s %8.1f ms   wall %.3f (%.3f..%.3f)  CPU %.3f (%.3f..%.3f)  target <= %.2f %s\n",
                    what, Pairs::medianOf(p.a, &Sample::wallMs), qPrintable(against), Pairs::medianOf(p.b, &Sample::wallMs),
                    wall, *std::min_element(p.wallRatio.begin(), p.wallRatio.end()),
                    *std::max_element(p.wallRatio.begin(), p.wallRatio.end()), cpu,
                    *std::min_element(p.cpuRatio.begin(), p.cpuRatio.end()),
                    *std::max_element(p.cpuRatio.begin(), p.cpuRatio.end()), target,
                    std::max(wall, cpu) <= target ? "ok" : "OVER");
        std::fflush(stdout);
    }

    // The recorded commands in turn, with the descriptors register.dat gives them.
    static bool runDirect(const QList<QStringList>& commands, const QString& folder)
    {
        for (const QStringList& c : commands)
            if (runAsRegisterDoes(c, folder) != 0)
                return false;
        return true;
    }

    static void removeOutputs(const QString& output)
    {
        if (output.isEmpty())
            return;
        const QFileInfo info(output);
        for (const QString& f : QDir(info.absolutePath()).entryList({info.completeBaseName() + QStringLiteral("*")}, QDir::Files))
            QFile::remove(info.absolutePath() + u'/' + f);
    }

    QString reg_, dir_, log_;
    QStringList recording_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 5;
    const QString reg = QStringLiteral(VC_PROGRAM_DIR "/register.dat");
    if (!QFileInfo(reg).isExecutable()) {
        std::fprintf(stderr, "%s is not built\n", qPrintable(reg));
        return 1;
    }
    QTemporaryDir dir;
    const QString d = dir.path();
    std::printf("Making media in %s ...\n", qPrintable(d));
    std::fflush(stdout);
    const QString noisy = QStringLiteral("testsrc2=size=%1:rate=25:duration=%2,noise=alls=20:allf=t");
    const QString tone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1");
    auto clip = [&](const QString& size, int seconds, const QString& file, const QStringList& codecs = {}) {
        return make(QStringList{"-f", "lavfi", "-i", noisy.arg(size).arg(seconds), "-f", "lavfi", "-i", tone.arg(seconds), "-shortest"}
                    + codecs + QStringList{d + u'/' + file});
    };
    if (!clip("640x480", 10, "conv.avi") || !clip("640x480", 2, "small.avi")
        || !clip("640x480", 2, "small.mp4", {"-pix_fmt", "yuv420p"}) || !clip("640x480", 2, "small.mkv")
        || !clip("640x480", 2, "small.mpg", {"-c:v", "mpeg2video", "-b:v", "4M", "-c:a", "mp2"})
        || !clip("1280x720", 30, "piece.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-b:v", "20M", "-c:a", "libvorbis"})
        // About 2 GB: the piece's packets copied over and over (nothing encoded again).
        || !make({"-stream_loop", QString::number(std::max<qint64>(1, (2LL << 30) / std::max<qint64>(1, QFileInfo(d + "/piece.mkv").size()))),
                  "-i", d + "/piece.mkv", "-c", "copy", d + "/large.mkv"})) {
        std::fprintf(stderr, "could not make the media\n");
        return 1;
    }
    QFile::remove(d + "/piece.mkv");
    std::printf("conv.avi: %.1f MB, large.mkv: %.0f MB; %d alternated pairs per conversion, %d per probe; load %s\n\n",
                QFileInfo(d + "/conv.avi").size() / 1e6, QFileInfo(d + "/large.mkv").size() / 1e6, pairs, pairs * 3,
                loadText().c_str());

    Bench bench(reg, d);
    QDir().mkpath(d + "/out");
    const QStringList pieces = {"-r", "25", "-b", "800000", "-ab", "128000", "-ac", "2", "-aspect", "1.3333",
                                "-s", "640x480", "-ar", "44100", "-vcodec", "libx264", "-pix_fmt", "yuv420p"};
    bench.compare("conversion 10 s 640x480 -> mp4 (libx264)", pairs,
                  QStringList{"-y", "-i", d + "/conv.avi"} + pieces + QStringList{d + "/out/conv.mp4"}, d + "/out/conv.mp4", 1.03);
    for (const char* f : {"small.avi", "small.mp4", "small.mkv", "small.mpg"})
        bench.compareWithPlainProbe(qPrintable(QStringLiteral("probe %1").arg(QLatin1String(f))), pairs * 3, d + u'/' + f, 0.5);
    bench.compareWithPlainProbe("probe large.mkv (2 GB, no statistics)", pairs * 3, d + "/large.mkv", 0.5);
    std::printf("\nload at the end: %s\n", loadText().c_str());
    return 0;
}
