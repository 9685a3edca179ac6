// What the side-by-side benchmarks share: a clock, medians and pairwise ratios, starting a
// process with exactly the descriptors it is given, and recording the commands a program runs
// (a wrapper script named in VC_FFMPEG logs its arguments, then runs the real tool), so that
// they can be replayed directly, and the machine's load.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace bench {

inline double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline std::string loadText()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? (parts[0] + ' ' + parts[1] + ' ' + parts[2]).toStdString() : "unknown";
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time (user and system) of this process and of its children that have ended and been
// waited for, with their own waited descendants, in ms.
inline double cpuMs(int who)
{
    rusage u;
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One measured run: its wall time and the CPU time it took, here and in the processes it ran.
struct Sample {
    double wallMs = 0;
    double cpuMs = 0;      // here and in the processes it ran
    double selfCpuMs = 0;  // here alone
};

// Runs `run` (which starts and waits for processes); false from it ends the benchmark.
inline Sample measure(const std::function<bool()>& run)
{
    const double self = cpuMs(RUSAGE_SELF), children = cpuMs(RUSAGE_CHILDREN);
    const double t = nowMs();
    if (!run()) {
        std::fprintf(stderr, "a run failed\n");
        std::exit(1);
    }
    const double selfSpent = cpuMs(RUSAGE_SELF) - self;
    return {nowMs() - t, selfSpent + cpuMs(RUSAGE_CHILDREN) - children, selfSpent};
}

// A and B measured in alternating order (A B, B A, A B, ...), so that both see the same load
// and neither always runs on the caches the other warmed; each pair gives one ratio A / B, of
// the wall times and of the CPU times (the latter barely moved by other processes' load).
struct Pairs {
    std::vector<Sample> a, b;
    std::vector<double> wallRatio, cpuRatio;

    void run(int pairs, const std::function<Sample()>& measureA, const std::function<Sample()>& measureB)
    {
        for (int i = 0; i < pairs; ++i) {
            Sample x, y;
            if (i % 2 == 0) {
                x = measureA();
                y = measureB();
            } else {
                y = measureB();
                x = measureA();
            }
            a.push_back(x);
            b.push_back(y);
            wallRatio.push_back(x.wallMs / y.wallMs);
            cpuRatio.push_back(x.cpuMs / std::max(y.cpuMs, 0.001));
        }
    }
    static double medianOf(const std::vector<Sample>& v, double Sample::*field)
    {
        std::vector<double> x;
        for (const Sample& s : v)
            x.push_back(s.*field);
        return median(x);
    }
};

// Descriptors of a started process besides 0, 1 and 2 (which go to /dev/null unless `output`
// names a file for 1 and 2).
struct Descriptors {
    QString output;
    int fd3 = -1;  // given to the child as its descriptor 3
    int fd4 = -1;  // ... and 4
};

// Starts `program` (looked up on PATH when it has no "/") with `args` in the environment `env`
// (this process's own when empty); its pid, or -1 when it could not be started.
inline pid_t startProcess(const QString& program, const QStringList& args, const Descriptors& fds = {},
                          const QStringList& env = {})
{
    std::vector<QByteArray> store;
    store.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        store.push_back(QFile::encodeName(a));
    const size_t argc = store.size();
    for (const QString& e : env)
        store.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (size_t i = 0; i < store.size(); ++i)
        (i < argc ? argv : envp).push_back(store[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = fds.output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(fds.output);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fds.fd3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fds.fd3, 3);
    if (fds.fd4 >= 0)
        posix_spawn_file_actions_adddup2(&actions, fds.fd4, 4);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.isEmpty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// As startProcess, and waits for it: the exit status, or -1 when it could not be started.
inline int runProcess(const QString& program, const QStringList& args, const Descriptors& fds = {},
                      const QStringList& env = {})
{
    const pid_t pid = startProcess(program, args, fds, env);
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

// A descriptor moved above the ones a child is given, so that handing it over clobbers none.
inline int above(int fd)
{
    if (fd < 0)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

// Runs a recorded ffmpeg or ffprobe command as register.dat runs it: with its progress
// descriptor 3 (here /dev/null) and its unnamed output file as descriptor 4 (an O_TMPFILE in
// `folder`, gone when closed) when the command names them. The exit status.
inline int runAsRegisterDoes(const QStringList& command, const QString& folder)
{
    Descriptors fds;
    if (command.contains(QLatin1String("pipe:3")))
        fds.fd3 = above(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (command.last().contains(QLatin1String("/proc/self/fd/4")))
        fds.fd4 = above(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    const int status = runProcess(command.first(), command.mid(1), fds);
    for (int fd : {fds.fd3, fds.fd4})
        if (fd >= 0)
            ::close(fd);
    return status;
}

// This process's environment with `set` ("NAME=value") added or replacing.
inline QStringList environmentWith(const QStringList& set)
{
    QStringList env;
    for (char** e = environ; *e; ++e) {
        const QString v = QString::fromLocal8Bit(*e);
        bool replaced = false;
        for (const QString& s : set)
            replaced = replaced || v.section(u'=', 0, 0) == s.section(u'=', 0, 0);
        if (!replaced)
            env << v;
    }
    return env + set;
}

// A script at `path` that appends its program name and arguments (NUL-separated, a record
// ended by \1) to `log`, then runs `program` with them.
inline QString recordingWrapper(const QString& path, const QString& log, const QString& program)
{
    QFile w(path);
    if (!w.open(QIODevice::WriteOnly))
        return {};
    w.write("#!/bin/sh\n{ printf '%s\\0' '" + QFile::encodeName(program) + "'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; "
            "printf '\\1'; } >> '" + QFile::encodeName(log) + "'\nexec '" + QFile::encodeName(program) + "' \"$@\"\n");
    w.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The commands a recording wrapper logged, each as program then arguments.
inline QList<QStringList> recordedCommands(const QString& log)
{
    QFile f(log);
    QList<QStringList> calls;
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& record : f.readAll().split('\1')) {
        QStringList args;
        const QList<QByteArray> parts = record.split('\0');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)  // the last part follows the last NUL
            args.append(QString::fromUtf8(parts[i]));
        if (!args.isEmpty())
            calls.append(args);
    }
    return calls;
}

} // namespace bench
