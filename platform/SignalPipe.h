// Termination signals handed to the event loop (the self-pipe): the handler only writes the
// signal's number into a non-blocking pipe, and a notifier on its read end reports each one on
// the thread that owns it, where stopping the work in hand is safe. One pipe per process.
#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace signalpipe {

// Installs the handler for those signals (system calls they interrupt restart); false when the
// pipe or a handler could not be made. Call once, before any Notifier.
bool catchSignals(std::initializer_list<int> which);

// Reports each caught signal, in order; reports nothing when catchSignals failed or was not called.
class Notifier : public QObject {
    Q_OBJECT
public:
    explicit Notifier(QObject* parent = nullptr);

signals:
    void caught(int signal);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace signalpipe
