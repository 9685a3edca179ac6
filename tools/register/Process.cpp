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

bool waitForExit(Child& child, int& status)
{
    return transcoder::waitForExit(child, status, stopFd());
}

} // namespace reg
