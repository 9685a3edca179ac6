// Start benchmark: the program ("Video Converter") against a bare Qt window of the same size
// (bare_window.cpp, built in the same tree), both started on an Xvfb of the benchmark's own,
// alternately (A B, B A, ...), each with a fresh home folder. Printed side by side, with the
// ratios to the bare window:
//   - the time from starting the process to its window mapped and drawn in full, watched with
//     the X Damage extension on the root window (median of the runs, and the median of the
//     ratios of each alternated pair), with the CPU time the process had used by then and the
//     time it had waited for a CPU (on a loaded machine the wait inflates the wall time);
//   - resident (RSS) and proportional (PSS) memory a second after that, from /proc;
//   - the program's memory while its first preview plays a clip (the picture seen in the
//     preview panel), and after that preview was stopped.
// Targets on this machine: first paint at most 150 ms, RSS after start at most 55 MB.
//   build/bench/start/bench_start [runs] [--start-only] [--program PATH]
// (default 10 runs, with the preview; --program measures another build of the program)
#include "bench/support/BenchSupport.h"
#include "core/EditionLayout.h"
#include "face/LayoutTables.h"
#include "ui/skin/SkinFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace bench;

namespace {

// The program measured: this tree's, or another build of it named with --program.
QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
QString Program = ProgramDir + QStringLiteral("Video Converter");
const QString Bare = QStringLiteral(VC_BARE_WINDOW);
const QSize WindowSize(designed::windowWidth, designed::windowHeight);

void sleepMs(int ms)
{
    usleep(useconds_t(ms) * 1000);
}

// An X server of our own, so nothing else draws while we watch.
class Xvfb {
public:
    ~Xvfb()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        display_ = QByteArray(":") + QByteArray::fromStdString(number);
        return !number.empty();
    }

    QByteArray display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

struct Painted {
    double mappedMs = 0;   // from the start of the process
    double paintedMs = 0;  // every pixel of the window drawn at least once
    QRect rect;            // on the screen
    double cpuMs = 0;      // CPU time the process had used by then, all its threads
    double waitMs = 0;     // time its threads had waited for a CPU by then
};

// Run and run-queue wait times of all threads of `pid` (/proc/<pid>/task/*/schedstat), in ms.
std::pair<double, double> schedTimes(pid_t pid)
{
    double run = 0, wait = 0;
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString& t : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + t + QStringLiteral("/schedstat"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        if (fields.size() >= 2) {
            run += fields[0].toDouble() / 1e6;
            wait += fields[1].toDouble() / 1e6;
        }
    }
    return {run, wait};
}

// The screen as a client sees it: top-level windows mapped, and where something was drawn.
class ScreenWatch {
public:
    ~ScreenWatch()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }

    bool open(const QByteArray& display)
    {
        dpy_ = XOpenDisplay(display.constData());
        int error = 0;
        if (!dpy_ || !XDamageQueryExtension(dpy_, &damageEvent_, &error))
            return false;
        root_ = DefaultRootWindow(dpy_);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        // Damage on the root window covers what is drawn into every window on it.
        XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
        XSync(dpy_, False);
        return true;
    }

    void drain()
    {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

    // Waits for a top-level window of `size` to be mapped and then drawn in full by `pid`.
    std::optional<Painted> waitPainted(pid_t pid, double t0, QSize size, double timeoutMs)
    {
        const double deadline = nowMs() + timeoutMs;
        Painted result;
        QRegion drawn;
        bool mapped = false;
        while (nowMs() < deadline) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                const double t = nowMs();
                if (e.type == MapNotify) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(dpy_, e.xmap.window, &a) && a.width == size.width()
                        && a.height == size.height() && !a.override_redirect) {
                        mapped = true;
                        result.mappedMs = t - t0;
                        result.rect = QRect(a.x, a.y, a.width, a.height);
                        drawn = QRegion();
                    }
                } else if (e.type == damageEvent_ + XDamageNotify && mapped) {
                    const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
                    drawn += QRect(d->area.x, d->area.y, d->area.width, d->area.height) & result.rect;
                    if (QRegion(result.rect).subtracted(drawn).isEmpty()) {
                        result.paintedMs = t - t0;
                        std::tie(result.cpuMs, result.waitMs) = schedTimes(pid);
                        return result;
                    }
                }
            }
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, std::max(1, int(deadline - nowMs())));
        }
        return std::nullopt;
    }

    // Share of the pixels in `area` that are not near black.
    double litShare(const QRect& area)
    {
        XImage* image = XGetImage(dpy_, root_, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()), AllPlanes,
                                  ZPixmap);
        if (!image)
            return 0;
        long lit = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
                lit += (r * 11 + g * 16 + b * 5) / 32 > 40;
            }
        XDestroyImage(image);
        return double(lit) / double(area.width() * area.height());
    }

private:
    Display* dpy_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
};

struct Memory {
    double rss = 0, pss = 0, anon = 0, file = 0, shmem = 0;  // MB
};

Memory readMemory(pid_t pid)
{
    Memory m;
    auto field = [](const QByteArray& text, const char* key) {
        const qsizetype at = text.indexOf(QByteArray("\n") + key);
        if (at < 0)
            return 0.0;
        const QByteArray rest = text.mid(at + 1 + qsizetype(qstrlen(key))).trimmed();
        return rest.left(rest.indexOf(' ')).toDouble() / 1024.0;
    };
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
        return m;
    const QByteArray r = "\n" + rollup.readAll();
    const QByteArray s = "\n" + status.readAll();
    m.rss = field(r, "Rss:");
    m.pss = field(r, "Pss:");
    m.anon = field(s, "RssAnon:");
    m.file = field(s, "RssFile:");
    m.shmem = field(s, "RssShmem:");
    return m;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        sleepMs(50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Whether `pid` has a child process (the program probing a file through register.dat).
bool hasChild(pid_t pid)
{
    const QByteArray parent = QByteArray::number(pid);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == parent)
            return true;
    }
    return false;
}

// One start of `program` with a fresh home: its window painted, its memory after `settleMs`.
struct Start {
    pid_t pid = -1;
    Painted painted;
    Memory memory;
    QString home;
};

class Bench {
public:
    Bench(ScreenWatch& screen, QByteArray display, QString root) : screen_(screen), display_(std::move(display)), root_(std::move(root)) {}

    std::optional<Start> start(const QString& program, const QStringList& args, int settleMs)
    {
        Start s;
        s.home = root_ + QStringLiteral("/home%1").arg(++homes_);
        QDir().mkpath(s.home + QStringLiteral("/runtime"));
        QFile::setPermissions(s.home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QStringList env;
        for (char** e = environ; *e; ++e) {
            const QString v = QString::fromLocal8Bit(*e);
            if (!v.startsWith(QLatin1String("DISPLAY=")) && !v.startsWith(QLatin1String("HOME="))
                && !v.startsWith(QLatin1String("XDG_")) && !v.startsWith(QLatin1String("QT_"))
                && !v.startsWith(QLatin1String("WAYLAND_")))
                env << v;
        }
        env << QStringLiteral("DISPLAY=") + QString::fromLatin1(display_) << QStringLiteral("HOME=") + s.home
            << QStringLiteral("XDG_CONFIG_HOME=") + s.home + QStringLiteral("/config")
            << QStringLiteral("XDG_RUNTIME_DIR=") + s.home + QStringLiteral("/runtime")
            << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral("VC_PROMPT_LOG=") + s.home + QStringLiteral("/prompts.log")
            << QStringLiteral("VC_SHELL_LOG=") + s.home + QStringLiteral("/shell.log");
        screen_.drain();
        const double t0 = nowMs();
        Descriptors output;
        output.output = s.home + QStringLiteral("/output.log");
        s.pid = startProcess(program, args, output, env);
        if (s.pid < 0)
            return std::nullopt;
        const std::optional<Painted> painted = screen_.waitPainted(s.pid, t0, WindowSize, 30000);
        if (!painted) {
            end(s.pid);
            return std::nullopt;
        }
        s.painted = *painted;
        sleepMs(settleMs);
        s.memory = readMemory(s.pid);
        return s;
    }

    void click(QPoint p) const
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                                  QStringLiteral("click"), QStringLiteral("1")});
        xdotool.waitForFinished(10000);
    }

    ScreenWatch& screen() { return screen_; }

private:
    ScreenWatch& screen_;
    QByteArray display_;
    QString root_;
    int homes_ = 0;
};

QString prompts(const Start& s)
{
    QFile f(s.home + QStringLiteral("/prompts.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void row(const char* what, double a, double b, const char* unit, double pairRatio, const QString& target = {})
{
    std::printf("%-38s %9.1f %s %9.1f %s   %6.2fx   %s\n", what, a, unit, b, unit, pairRatio, qPrintable(target));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 10;
    bool preview = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--start-only") {
            preview = false;
        } else if (QByteArray(argv[i]) == "--program" && i + 1 < argc) {
            Program = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
            ProgramDir = QFileInfo(Program).absolutePath() + u'/';
        } else {
            runs = std::max(2, std::atoi(argv[i]));
        }
    }
    std::printf("%s\n", qPrintable(Program));
    for (const QString& f : {Program, Bare, ProgramDir + QStringLiteral("register.dat")})
        if (!QFileInfo(f).isExecutable()) {
            std::fprintf(stderr, "%s is not built\n", qPrintable(f));
            return 1;
        }
    Xvfb xvfb;
    ScreenWatch screen;
    if (!xvfb.start() || !screen.open(xvfb.display())) {
        std::fprintf(stderr, "could not start Xvfb with the DAMAGE extension (packages xvfb, libxdamage-dev)\n");
        return 1;
    }
    QTemporaryDir root;
    Bench bench(screen, xvfb.display(), root.path());
    std::printf("Xvfb %s; %d starts of each, alternated; memory read 1 s after the first full paint\n\n",
                xvfb.display().constData(), runs);
    std::fflush(stdout);

    // Starts, alternated: A B, B A, ...
    std::vector<double> paintA, paintB, mapA, mapB, cpuA, cpuB, waitA, waitB, paintRatio, cpuRatio, rssRatio;
    std::vector<Memory> memA, memB;
    for (int i = 0; i < runs; ++i) {
        double paint[2] = {0, 0};
        Memory mem[2];
        for (int k = 0; k < 2; ++k) {
            const bool program = (i + k) % 2 == 0;
            const std::optional<Start> s = bench.start(program ? Program : Bare, {}, 1000);
            if (!s) {
                std::fprintf(stderr, "%s: no window painted\n", program ? "the program" : "the bare window");
                return 1;
            }
            if (program && !prompts(*s).isEmpty())
                std::fprintf(stderr, "the program said: %s\n", qPrintable(prompts(*s)));
            end(s->pid);
            paint[program ? 0 : 1] = s->painted.paintedMs;
            mem[program ? 0 : 1] = s->memory;
            (program ? mapA : mapB).push_back(s->painted.mappedMs);
            (program ? cpuA : cpuB).push_back(s->painted.cpuMs);
            (program ? waitA : waitB).push_back(s->painted.waitMs);
        }
        cpuRatio.push_back(cpuA.back() / cpuB.back());
        paintA.push_back(paint[0]);
        paintB.push_back(paint[1]);
        memA.push_back(mem[0]);
        memB.push_back(mem[1]);
        paintRatio.push_back(paint[0] / paint[1]);
        rssRatio.push_back(mem[0].rss / mem[1].rss);
    }
    auto med = [](const std::vector<Memory>& v, double Memory::*f) {
        std::vector<double> x;
        for (const Memory& m : v)
            x.push_back(m.*f);
        return median(x);
    };
    auto pairs = [&](double Memory::*f) {
        std::vector<double> x;
        for (size_t i = 0; i < memA.size(); ++i)
            x.push_back(memA[i].*f / memB[i].*f);
        return median(x);
    };
    const double paint = median(paintA), rss = med(memA, &Memory::rss);
    std::printf("%-38s %12s %15s   %7s\n", "median of the runs", "program", "bare window", "ratio");
    row("window mapped", median(mapA), median(mapB), "ms", median(mapA) / median(mapB));
    row("window painted in full", paint, median(paintB), "ms", median(paintRatio),
        QStringLiteral("target <= 150 ms: %1").arg(paint <= 150 ? "met" : "MISSED"));
    std::printf("%-38s %9.1f ms..%.1f  %6.1f ms..%.1f\n", "  fastest..slowest", *std::min_element(paintA.begin(), paintA.end()),
                *std::max_element(paintA.begin(), paintA.end()), *std::min_element(paintB.begin(), paintB.end()),
                *std::max_element(paintB.begin(), paintB.end()));
    row("CPU time used until then", median(cpuA), median(cpuB), "ms", median(cpuRatio));
    row("time waiting for a CPU until then", median(waitA), median(waitB), "ms", median(waitA) / median(waitB));
    row("RSS after start", rss, med(memB, &Memory::rss), "MB", median(rssRatio),
        QStringLiteral("target <= 55 MB: %1").arg(rss <= 55 ? "met" : "MISSED"));
    row("PSS after start", med(memA, &Memory::pss), med(memB, &Memory::pss), "MB", pairs(&Memory::pss));
    row("  anonymous (heap, stacks, relocations)", med(memA, &Memory::anon), med(memB, &Memory::anon), "MB", pairs(&Memory::anon));
    row("  file-backed (libraries, fonts)", med(memA, &Memory::file), med(memB, &Memory::file), "MB", pairs(&Memory::file));
    row("  shared memory (window pixels)", med(memA, &Memory::shmem), med(memB, &Memory::shmem), "MB", pairs(&Memory::shmem));
    std::printf("(ratios: the median of each alternated pair's ratio)\n\n");
    std::fflush(stdout);
    if (!preview)
        return 0;

    // The first preview: a clip given at start is probed into the list; its row is clicked,
    // then "play"; the picture must show in the preview panel.
    const QString clip = root.path() + QStringLiteral("/clip.mp4");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc2=size=640x480:rate=25:duration=20,noise=alls=20:allf=t", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100:duration=20", "-shortest", "-c:v", "libx264", "-preset",
                  "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", clip});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    QString skinError;
    std::optional<skin::FormDef> form = skin::readSkinForm(ProgramDir + QStringLiteral("skn.skn"),
                                                           QStringLiteral("popvideoconverter"), &skinError);
    if (!form) {
        std::fprintf(stderr, "%s\n", qPrintable(skinError));
        return 1;
    }
    auto objectRect = [&](const QString& name) {
        for (const skin::SkinLayout& l : form->layouts)
            if (l.name == SkinLayoutName(false, false))
                for (const skin::ObjectDef& o : l.objects)
                    if (o.name == name)
                        return o.rect;
        return QRect();
    };
    const face::Controls& controls = face::LayoutOf(false, false).controls;
    std::vector<double> playing, stopped, pictureMs;
    std::vector<double> playingPss;
    for (int i = 0; i < 3; ++i) {
        const std::optional<Start> s = bench.start(Program, {clip}, 500);
        if (!s) {
            std::fprintf(stderr, "the program's window did not paint\n");
            return 1;
        }
        // The probe of the clip runs register.dat; the row is listed once it has ended.
        const double probeDeadline = nowMs() + 20000;
        double quietSince = nowMs();
        while (nowMs() < probeDeadline && nowMs() - quietSince < 1000) {
            if (hasChild(s->pid))
                quietSince = nowMs();
            sleepMs(50);
        }
        const QPoint origin = s->painted.rect.topLeft();
        const QRect list = controls.lv.translated(origin);
        const QRect panel = controls.pl_play.translated(origin);
        bench.click(list.topLeft() + QPoint(80, 32));  // the first row, below the header
        sleepMs(300);
        const double clicked = nowMs();
        bench.click(origin + objectRect(QStringLiteral("play")).center());
        bool shown = false;
        while (!shown && nowMs() - clicked < 30000) {
            shown = screen.litShare(panel.adjusted(4, 4, -4, -4)) > 0.3;
            if (!shown)
                sleepMs(50);
        }
        if (!shown) {
            std::fprintf(stderr, "no picture in the preview panel; the program said: %s\n", qPrintable(prompts(*s)));
            end(s->pid);
            return 1;
        }
        pictureMs.push_back(nowMs() - clicked);
        sleepMs(1500);
        const Memory during = readMemory(s->pid);
        bench.click(origin + objectRect(QStringLiteral("stopplay")).center());
        sleepMs(1500);
        const Memory after = readMemory(s->pid);
        if (!prompts(*s).isEmpty())
            std::fprintf(stderr, "the program said: %s\n", qPrintable(prompts(*s)));
        end(s->pid);
        playing.push_back(during.rss);
        playingPss.push_back(during.pss);
        stopped.push_back(after.rss);
    }
    const double bareRss = med(memB, &Memory::rss);
    std::printf("The first preview (3 runs; picture in the panel %.0f ms after \"play\", median):\n", median(pictureMs));
    std::printf("%-38s %9.1f MB (PSS %.1f MB)   %6.2fx the bare window's RSS\n", "RSS while it plays", median(playing),
                median(playingPss), median(playing) / bareRss);
    std::printf("%-38s %9.1f MB   %6.2fx the bare window's RSS\n", "RSS after it was stopped", median(stopped),
                median(stopped) / bareRss);
    return 0;
}
