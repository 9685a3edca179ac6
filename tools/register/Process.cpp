#include "tools/register/Process.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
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

bool held()
{
    return g_held;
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

} // namespace reg
