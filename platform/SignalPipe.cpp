/*
 * The signal handler writes each caught signal's number as one byte into a pipe made once per
 * process. Each Notifier watches the pipe's read end and emits caught for every byte it reads.
 */
#include "platform/SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace signalpipe {

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int sig)
{
    // errno is saved and restored because the handler can interrupt code that is about to read it.
    // On a full non-blocking pipe, the byte is dropped rather than blocking the handler.
    const int saved = errno;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

bool catchSignals(std::initializer_list<int> which)
{
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int sig : which)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

Notifier::Notifier(QObject* parent) : QObject(parent)
{
    if (pipeEnds[0] < 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Notifier::drain);
}

void Notifier::drain()
{
    char byte = 0;
    // The read end is non-blocking, so the loop stops once the pipe is empty, after reporting
    // every byte queued since the last activation.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit caught(int(static_cast<unsigned char>(byte)));
}

} // namespace signalpipe
