/*
 * Starts, waits for, kills and signals child processes with POSIX calls. spawnChild builds the
 * requested pipes and a report pipe, then forks. In the child it rewires descriptors 0 to 4 and
 * runs execv. Through the report pipe the parent learns whether execv failed. On success the
 * caller owns the pipe ends stored in Child. Such a child is later ended by killChild, or by
 * waitForEnd followed by reapChild (bundled as waitForExit); each of these sets pid to -1.
 */
#include "transcoder/Child.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace transcoder {

namespace {

bool executable(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

// A set, non-empty environment variable overrides name. A value with a slash is checked as a path;
// one without a slash is looked up in PATH by calling again with an empty variable name.
std::string findProgram(const char* envVar, const std::string& name)
{
    if (const char* v = std::getenv(envVar); v && *v) {
        const std::string p = v;
        if (p.find('/') != std::string::npos)
            return executable(p) ? p : std::string();
        return findProgram("", p);
    }
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    // Without PATH, a fixed default list of folders is searched.
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t pos = 0;
    while (pos <= dirs.size()) {
        const size_t colon = dirs.find(':', pos);
        const std::string dir = dirs.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        // An empty PATH entry stands for the current directory. For example, with "/bin:" the
        // second, empty entry is tried as "./name"; the `pos <= size` loop test lets that trailing
        // entry be reached.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (executable(candidate))
            return candidate;
        if (colon == std::string::npos)
            break;
        pos = colon + 1;
    }
    return {};
}

Child spawnChild(const ChildLaunch& launch, std::string& error)
{
    Child c;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, prog[2] = {-1, -1}, report[2] = {-1, -1};
    auto closeAll = [&]() {
        for (int* p : {in, out, err, prog, report})
            for (int i = 0; i < 2; ++i)
                if (p[i] >= 0)
                    close(p[i]);
    };
    // Every pipe is O_CLOEXEC. A successful execv therefore closes the child's copy of report's
    // write end, and the parent then reads end of file.
    if ((launch.pipeIn && pipe2(in, O_CLOEXEC) != 0) || (launch.pipeOut && pipe2(out, O_CLOEXEC) != 0)
        || (launch.pipeErr && pipe2(err, O_CLOEXEC) != 0) || (launch.progressPipe && pipe2(prog, O_CLOEXEC) != 0)
        || pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        closeAll();
        return c;
    }
    // argv points into launch's strings and is built before fork, so the child only has to call
    // execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& a : launch.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        closeAll();
        return c;
    }
    if (pid == 0) {
        // The child dies with us, whatever kills us (SIGKILL included).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Taken with `parent` from before fork: if the parent died before PR_SET_PDEATHSIG took
        // effect, the parent pid differs and the child leaves at once.
        if (getppid() != parent)
            _exit(127);
        // Signal dispositions and the signal mask are inherited across fork. An ignored signal or
        // a blocked mask would also survive execv, so these are reset to default and every signal
        // is unblocked.
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
            sigaction(sig, &sa, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int devnull = -1;
        if (!launch.pipeIn)
            devnull = open("/dev/null", O_RDONLY);
        // Move the kept descriptor out of the way of 0..3 first.
        int keep = launch.passFd >= 0 ? fcntl(launch.passFd, F_DUPFD_CLOEXEC, 10) : -1;
        if (launch.pipeIn)
            dup2(in[0], 0);
        else if (devnull >= 0)
            dup2(devnull, 0);
        if (launch.pipeOut)
            dup2(out[1], 1);
        if (launch.pipeErr)
            dup2(err[1], 2);
        if (launch.progressPipe)
            dup2(prog[1], 3);
        if (keep >= 0)
            dup2(keep, 4);
        // The first descriptor not handed to the child: 3 with only stdio, 4 when the progress
        // pipe sits on 3, 5 when descriptor 4 is kept.
        const int firstFree = keep >= 0 ? 5 : (launch.progressPipe ? 4 : 3);
        // Everything else (pipes, the stop pipe, DVD files, the report pipe) closes on exec;
        // the report pipe stays open until then to tell the parent why exec failed.
        if (close_range(static_cast<unsigned>(firstFree), ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = firstFree; fd < 4096; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        execv(launch.program.c_str(), argv.data());
        const int e = errno;
        // Hands the execv errno to the parent, then exits with 127.
        [[maybe_unused]] ssize_t n = write(report[1], &e, sizeof e);
        _exit(127);
    }
    // Without closing our own copy of the write end, read would never see end of file after a
    // successful exec. It returns 0 then, or the errno's bytes when execv failed.
    close(report[1]);
    report[1] = -1;
    int childErrno = 0;
    ssize_t n;
    do
        n = read(report[0], &childErrno, sizeof childErrno);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    report[0] = -1;
    // A complete errno means exec failed. The child is reaped so no zombie stays behind, and every
    // descriptor is closed.
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        error = "cannot start " + launch.program + ": " + std::strerror(childErrno);
        waitpid(pid, nullptr, 0);
        closeAll();
        return c;
    }
    c.pid = pid;
    // Moves our end into Child and marks it -1, so the closeAll below leaves it open. Our end is
    // the write end for `in` and the read end for the others.
    auto take = [](int p[2], int mine, int& dst) {
        dst = p[mine];
        p[mine] = -1;
    };
    if (launch.pipeIn)
        take(in, 1, c.in);
    if (launch.pipeOut)
        take(out, 0, c.out);
    if (launch.pipeErr)
        take(err, 0, c.err);
    if (launch.progressPipe)
        take(prog, 0, c.progress);
    closeAll();
    return c;
}

void killChild(Child& child)
{
    // The SIGKILL is followed by a waitpid retried on EINTR, so the pid is reaped. Setting pid to
    // -1 stops a later call from signalling a reused pid.
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        child.pid = -1;
    }
}

bool waitForEnd(const Child& child, int wakeFd)
{
    // A pidfd turns readable when the child ends; without one (old kernels, sandboxes) a
    // short poll tick stands in. WNOWAIT leaves the child unreaped, its pid still taken.
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    bool ended = false;
    for (;;) {
        siginfo_t info {};
        // WNOHANG checks without blocking. Any error other than EINTR also counts as ended, so the
        // loop cannot spin on a pid that is no longer our child.
        const int r = waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((r == 0 && info.si_pid == child.pid) || (r < 0 && errno != EINTR)) {
            ended = true;
            break;
        }
        pollfd p[2] = {{wakeFd, POLLIN, 0}, {exitFd, POLLIN, 0}};
        // poll skips negative descriptors. With no pidfd (or a wakeFd of -1), only the remaining
        // descriptor is watched, and the 20 ms timeout brings the loop back to waitid.
        poll(p, 2, exitFd >= 0 ? -1 : 20);
        // A readable wakeFd returns false and leaves the child running and unreaped.
        if (p[0].revents & POLLIN)
            break;
    }
    if (exitFd >= 0)
        close(exitFd);
    return ended;
}

void reapChild(Child& child, int& status)
{
    pid_t r;
    do
        r = waitpid(child.pid, &status, 0);
    while (r < 0 && errno == EINTR);
    // When waitpid fails, the status reads as 0.
    if (r < 0)
        status = 0;
    child.pid = -1;
}

bool waitForExit(Child& child, int& status, int wakeFd)
{
    if (!waitForEnd(child, wakeFd))
        return false;
    reapChild(child, status);
    return true;
}

int holdSignal()
{
    // Clear of the first real-time signals, which threading libraries may take for themselves.
    return SIGRTMIN + 2;
}

bool sendHold(long long pid, bool hold)
{
    // Zero and negative pids are refused, so only a single positive pid is ever given to sigqueue.
    if (pid <= 0)
        return false;
    sigval value {};
    value.sival_int = hold ? 1 : 0;
    return sigqueue(static_cast<pid_t>(pid), holdSignal(), value) == 0;
}

void signalGroup(long long pid, int signal)
{
    // A negated pid addresses the whole process group whose id is pid.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), signal);
}

} // namespace transcoder
