#include "tools/register/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace reg {

namespace {

int g_stopPipe[2] = {-1, -1};
volatile sig_atomic_t g_stopSignal = 0;
volatile sig_atomic_t g_held = 0;
volatile sig_atomic_t g_heldChild = 0;  // the child a hold acts on, 0: none; never a reaped pid

void onHold(int, siginfo_t* info, void*)
{
    const int saved = errno;
    g_held = info->si_value.sival_int != 0;
    const pid_t child = g_heldChild;
    if (child > 0)
        kill(child, g_held ? SIGSTOP : SIGCONT);
    errno = saved;
}

// Keeps the hold signal out while the child it acts on changes.
class HoldBlock {
public:
    HoldBlock()
    {
        sigset_t hold;
        sigemptyset(&hold);
        sigaddset(&hold, transcoder::holdSignal());
        sigprocmask(SIG_BLOCK, &hold, &old_);
    }
    ~HoldBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    HoldBlock(const HoldBlock&) = delete;
    HoldBlock& operator=(const HoldBlock&) = delete;

private:
    sigset_t old_;
};

void onStop(int sig)
{
    if (!g_stopSignal)
        g_stopSignal = sig;
    const int saved = errno;
    const char c = static_cast<char>(sig);
    [[maybe_unused]] ssize_t n = write(g_stopPipe[1], &c, 1);
    errno = saved;
}

} // namespace

void installStopHandling()
{
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_stopPipe[0] = g_stopPipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);  // a child that stops reading its input must not kill us
    // Holds: the program blocks the signal before starting us, so one sent early waits for this.
    struct sigaction hold {};
    hold.sa_sigaction = onHold;
    hold.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&hold.sa_mask);
    sigaction(transcoder::holdSignal(), &hold, nullptr);
    sigset_t holdSet;
    sigemptyset(&holdSet);
    sigaddset(&holdSet, transcoder::holdSignal());
    sigprocmask(SIG_UNBLOCK, &holdSet, nullptr);
    // When the program that started us goes away, stop as if it had asked us to.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        raise(SIGTERM);
}

int stopFd()
{
    return g_stopPipe[0];
}

int stopSignal()
{
    return g_stopSignal;
}

void holdWith(const Child& child)
{
    HoldBlock block;
    g_heldChild = child.pid > 0 ? child.pid : 0;
    if (g_heldChild && g_held)
        kill(child.pid, SIGSTOP);
}

void endChild(Child& child)
{
    HoldBlock block;
    if (g_heldChild == child.pid)
        g_heldChild = 0;
    transcoder::killChild(child);
}

bool waitForExit(Child& child, int& status)
{
    // The child is seen ended before it is reaped, so a hold never reaches a pid taken anew.
    if (!transcoder::waitForEnd(child, stopFd()))
        return false;
    HoldBlock block;
    if (g_heldChild == child.pid)
        g_heldChild = 0;
    transcoder::reapChild(child, status);
    return true;
}

PumpEnd pumpPipes(const std::vector<PipeReader>& readers, PipeFeed* feed)
{
    const size_t n = readers.size();
    std::vector<bool> open(n, true);
    std::vector<pollfd> fds(n + 2);
    std::vector<uint8_t> chunk;
    size_t chunkPos = 0;
    bool feeding = feed && *feed->fd >= 0;
    char buf[65536];
    auto endFeed = [&] {
        feeding = false;
        close(*feed->fd);
        *feed->fd = -1;
    };
    while (std::find(open.begin(), open.end(), true) != open.end()) {
        for (size_t i = 0; i < n; ++i)
            fds[i] = {open[i] ? readers[i].fd : -1, POLLIN, 0};
        fds[n] = {stopFd(), POLLIN, 0};
        fds[n + 1] = {feeding ? *feed->fd : -1, POLLOUT, 0};
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (stopSignal())
            return PumpEnd::Stopped;
        for (size_t i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = read(readers[i].fd, buf, sizeof buf);
            if (got > 0)
                readers[i].take(buf, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                open[i] = false;
        }
        if (feeding && (fds[n + 1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // The child may stop reading early (-t), which ends the feed.
            if (chunkPos >= chunk.size()) {
                if (!feed->next(chunk))
                    return PumpEnd::FeedFailed;
                chunkPos = 0;
            }
            if (chunk.empty()) {
                endFeed();
            } else {
                const ssize_t put = write(*feed->fd, chunk.data() + chunkPos, chunk.size() - chunkPos);
                if (put > 0)
                    chunkPos += static_cast<size_t>(put);
                else if (put < 0 && errno != EAGAIN && errno != EINTR)
                    endFeed();
            }
        }
    }
    return PumpEnd::Drained;
}

} // namespace reg
