// Side-by-side figures of videoconverter-cli: a batch of 5 clips (noise over a test picture,
// which does not compress trivially) through the command line against the same five ffmpeg
// commands run directly (target: at most 1.03x), the two taken in turn, the order swapped each
// round; and 20 audio conversions with --jobs 2 against --jobs 1 (the speed-up). The ffmpeg
// commands are those the transcoder ran, recorded by a wrapper named in VC_FFMPEG.
#include "bench/support/Replay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Built from the VC_PROGRAM_DIR define with a trailing slash, so file names can be appended
// directly.
const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
const QString Cli = ProgramDir + QStringLiteral("videoconverter-cli");

// Points HOME and XDG_CONFIG_HOME into the temporary folder, so every run reads and writes its
// settings and state there instead of the user's own.
QProcessEnvironment homeIn(const QString& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    return env;
}

// The vector is taken by copy and sorted; with an even count the upper of the two middle values is
// used, so for four rounds it is the third smallest. The vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // register.dat is checked too because the transcoder runs it.
    if (!QFileInfo(Cli).isExecutable() || !QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()) {
        std::fprintf(stderr, "videoconverter-cli or register.dat is not built in %s\n", qPrintable(ProgramDir));
        return 1;
    }
    QTemporaryDir dir;
    const QProcessEnvironment env = homeIn(dir.path());
    QStringList clips;
    // Five 8-second clips at 640x360; the first clip that fails to build ends the run.
    for (int i = 0; i < 5; ++i) {
        clips << dir.path() + QStringLiteral("/clip%1.avi").arg(i);
        if (!bench::MakeBusyClip(clips.last(), 8.0, QStringLiteral("640x360"))) {
            std::fprintf(stderr, "ffmpeg could not make the clips\n");
            return 1;
        }
    }
    // The same choices go to the recording run and every timed run, so the ffmpeg commands
    // replayed below match the work the command line does.
    const QStringList choices{QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--size"), QStringLiteral("640x480"),
                              QStringLiteral("--video-quality"), QStringLiteral("2")};

    // The five ffmpeg commands, as the transcoder runs them for the command line's jobs.
    const QString log = dir.path() + QStringLiteral("/ffmpeg.log");
    QProcessEnvironment recording = env;
    recording.insert(QStringLiteral("VC_FFMPEG"), bench::RecordingWrapper(dir.path() + QStringLiteral("/ffmpeg"), log,
                                                                          QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))));
    // This run only records the ffmpeg commands; its time is not used.
    bench::TimedRun(Cli, choices + QStringList{QStringLiteral("-o"), dir.path() + QStringLiteral("/recorded")} + clips, recording);
    const QList<QStringList> commands = bench::Recorded(log);
    // One command per clip is expected; any other count would make the direct side do different
    // work.
    if (commands.size() != 5) {
        std::fprintf(stderr, "expected 5 ffmpeg commands, recorded %d\n", int(commands.size()));
        return 1;
    }

    std::vector<double> cliTimes, directTimes, ratios, probeTimes;
    // Four rounds: even rounds start with the command line and odd rounds with ffmpeg, so caches
    // and clock speed do not favour one side every time.
    for (int round = 0; round < 4; ++round) {
        const QString out = dir.path() + QStringLiteral("/round%1").arg(round);
        QDir().mkpath(out + QStringLiteral("/direct"));
        auto viaCli = [&] {
            return bench::TimedRun(Cli, choices + QStringList{QStringLiteral("-o"), out + QStringLiteral("/cli")} + clips, env);
        };
        auto direct = [&] {
            double s = 0;
            for (int i = 0; i < commands.size(); ++i)
                s += bench::TimedRun(QStringLiteral("ffmpeg"),
                                     bench::Direct(commands[i], out + QStringLiteral("/direct/%1.wmv").arg(i)), env);
            return s;
        };
        double c, d;
        if (round % 2 == 0) {
            c = viaCli();
            d = direct();
        } else {
            d = direct();
            c = viaCli();
        }
        // What the command line does before its first job: start, probe the five sources.
        probeTimes.push_back(bench::TimedRun(
            Cli, choices + QStringList{QStringLiteral("--dry-run"), QStringLiteral("-o"), out + QStringLiteral("/dry")} + clips, env));
        cliTimes.push_back(c);
        directTimes.push_back(d);
        // The ratio is taken per round and its median printed. For example, ratios 1.01, 1.04,
        // 0.99 and 1.02 sort to 0.99, 1.01, 1.02, 1.04, and the median is 1.02.
        ratios.push_back(c / d);
        std::printf("  round %d (%s first): command line %.2f s, ffmpeg directly %.2f s: %.3fx\n", round + 1,
                    round % 2 == 0 ? "command line" : "ffmpeg", c, d, c / d);
    }
    std::printf("batch of 5 clips (8 s of noise at 640x360 each): %.2f s through videoconverter-cli, %.2f s as the same "
                "ffmpeg commands run directly: %.3fx (median of per-round ratios; target <= 1.03x)\n",
                median(cliTimes), median(directTimes), median(ratios));
    std::printf("  of the command line's time, starting and probing the 5 sources (a --dry-run): %.2f s\n", median(probeTimes));

    // 20 audio conversions, one job at a time against two at once.
    QStringList sounds;
    for (int i = 0; i < 20; ++i) {
        // Zero-padded to two digits (sound00 to sound19), so the names sort in the order they were
        // made.
        sounds << dir.path() + QStringLiteral("/sound%1.wav").arg(i, 2, 10, QLatin1Char('0'));
        if (!bench::MakeBusyAudio(sounds.last(), 30.0)) {
            std::fprintf(stderr, "ffmpeg could not make the sound files\n");
            return 1;
        }
    }
    std::vector<double> one, two;
    // Two rounds with the order swapped between them, the same alternation as the batch test
    // above.
    for (int round = 0; round < 2; ++round) {
        auto jobs = [&](int n) {
            return bench::TimedRun(Cli, QStringList{QStringLiteral("-p"), QStringLiteral("17"), QStringLiteral("--jobs"), QString::number(n),
                                         QStringLiteral("-o"), dir.path() + QStringLiteral("/audio%1-%2").arg(round).arg(n)} + sounds,
                                   env);
        };
        if (round % 2 == 0) {
            one.push_back(jobs(1));
            two.push_back(jobs(2));
        } else {
            two.push_back(jobs(2));
            one.push_back(jobs(1));
        }
    }
    // The faster of the two runs at each job count is used. For example, 20.0 s with one job and
    // 11.0 s with two jobs give a speed-up of 1.82x.
    const double j1 = *std::min_element(one.begin(), one.end()), j2 = *std::min_element(two.begin(), two.end());
    std::printf("20 audio conversions (30 s each, to MP3): --jobs 1 %.2f s, --jobs 2 %.2f s: speed-up %.2fx on %d cores\n",
                j1, j2, j1 / j2, QThread::idealThreadCount());
    return 0;
}
