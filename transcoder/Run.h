// One run of the transcoder (register.dat) as a supervised child of the program: output and
// errors merged on one channel and handed on in chunks as they arrive, the program directory as
// working directory, a process group of its own (so ending the group ends the ffmpeg it started),
// tied to our life (it gets SIGTERM when the program dies, even by SIGKILL), stopped politely
// (SIGTERM) and then for good (SIGKILL to the group), held and released by the transcoder's own
// hold signal (it stops its ffmpeg, never itself, so it still ends with us). It keeps the
// last error line the transcoder printed, so a failure can be told in the transcoder's words.
// Signals arrive on the thread that owns the run; no thread of our own is involved.
#pragma once

#include "transcoder/Lines.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace transcoder {

// How a run ended.
struct Ending {
    enum Kind { Exited, Crashed, NotStarted };
    Kind kind = Exited;
    int exitCode = 0;
    QString startError;  // NotStarted: what the system said
    bool ok() const { return kind == Exited && exitCode == 0; }
};

// Why a run failed, for the user: the reason its exit code stands for (or that it crashed or
// could not start), then the transcoder's last error line when it printed one, without a
// mention of `path`: "the source could not be read: Invalid data found when processing input".
QString FailureText(const Ending& ending, const QString& errorLine);

// The text with its first letter in upper case (a tooltip's sentence).
QString Sentence(const QString& text);

// True when the file exists and may be executed.
bool EncoderUsable(const QString& encoderPath);

// The one message shown when a command needs the transcoder and it is missing or not executable.
QString EncoderUnavailableText(const QString& encoderPath);

class Run : public QObject {
    Q_OBJECT
public:
    explicit Run(QObject* parent = nullptr);
    // A run still going is killed with its group and reaped.
    ~Run() override;

    // Largest chunk handed on at once (the readers' buffer size).
    void setChunkSize(qint64 bytes) { chunkSize_ = bytes; }

    // Starts the program; returns at once. A start that fails ends the run from the event loop.
    void start(const QString& program, const QStringList& args, const QString& workDir);

    bool isRunning() const;
    qint64 pid() const { return pid_; }
    QProcess* process() const { return process_; }

    // SIGTERM to the transcoder (which ends its own work and removes its partial output); after
    // graceMs whatever is left of the group gets SIGKILL, and so does the group once the
    // transcoder has ended.
    void stop(int graceMs);
    // SIGKILL to the whole group at once.
    void kill();
    // Holds the transcoder's work where it is (sendHold) and releases it; the transcoder itself
    // keeps running, so a stop or the program's death still ends it and its ffmpeg.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Blocks until the process has ended or `ms` passed; true when it has ended.
    bool waitForEnd(int ms);

    // The last error line of the output so far, cleaned and without a mention of `path`.
    QString errorLine(const QString& path = QString()) const;

signals:
    void output(const QByteArray& chunk);
    // Once per run, after the last output.
    void ended(const transcoder::Ending& ending);

private:
    void readOutput();
    void end(const Ending& ending);

    QProcess* process_ = nullptr;
    qint64 pid_ = 0;
    qint64 chunkSize_ = 256;
    bool ended_ = false;
    bool stopping_ = false;
    bool paused_ = false;
    ErrorLines errors_;
};

} // namespace transcoder
