#include "transcoder/Run.h"

#include "transcoder/Child.h"
#include "transcoder/ExitCodes.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace transcoder {

QString FailureText(const Ending& ending, const QString& errorLine)
{
    QString reason;
    switch (ending.kind) {
    case Ending::NotStarted:
        reason = QStringLiteral("the converter engine could not be started (%1)").arg(ending.startError);
        break;
    case Ending::Crashed: reason = QStringLiteral("the converter engine ended abnormally"); break;
    case Ending::Exited: reason = QString::fromUtf8(ExitReason(ending.exitCode)); break;
    }
    if (!errorLine.isEmpty())
        reason += QStringLiteral(": ") + errorLine;
    return reason;
}

QString Sentence(const QString& text)
{
    // A program's name keeps its case: "ffmpeg is missing", not "Ffmpeg".
    if (text.startsWith(QLatin1String("ffmpeg")) || text.startsWith(QLatin1String("ffprobe")))
        return text;
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

bool EncoderUsable(const QString& encoderPath)
{
    const QFileInfo info(encoderPath);
    return info.isFile() && info.isExecutable();
}

QString EncoderUnavailableText(const QString& encoderPath)
{
    return QStringLiteral("The converter engine \"%1\" is missing or cannot be run. Please reinstall the program.")
        .arg(encoderPath);
}

Run::Run(QObject* parent) : QObject(parent), process_(new QProcess(this))
{
    process_->setProcessChannelMode(QProcess::MergedChannels);
    const pid_t parentPid = ::getpid();
    // Runs in the child between fork and exec: only async-signal-safe calls.
    const int hold = holdSignal();
    process_->setChildProcessModifier([parentPid, hold] {
        ::setpgid(0, 0);
        // A hold sent before the transcoder has its handler waits for it instead of killing it.
        sigset_t holdSet;
        sigemptyset(&holdSet);
        sigaddset(&holdSet, hold);
        ::sigprocmask(SIG_BLOCK, &holdSet, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parentPid)  // the program died before the line above took effect
            ::_exit(127);
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, &Run::readOutput);
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readOutput();  // what the process wrote last
        if (stopping_)
            signalGroup(pid_, SIGKILL);  // whatever the transcoder left of its group
        Ending e;
        e.kind = status == QProcess::NormalExit ? Ending::Exited : Ending::Crashed;
        e.exitCode = code;
        end(e);
    });
    // Queued: a start failure may be reported from inside start(), before it returns.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        Ending e;
        e.kind = Ending::NotStarted;
        e.startError = process_->errorString();
        QMetaObject::invokeMethod(this, [this, e] { end(e); }, Qt::QueuedConnection);
    });
}

Run::~Run()
{
    process_->disconnect(this);
    if (process_->state() != QProcess::NotRunning) {
        signalGroup(pid_, SIGKILL);
        process_->kill();
        process_->waitForFinished(1000);
    }
}

void Run::start(const QString& program, const QStringList& args, const QString& workDir)
{
    process_->setWorkingDirectory(workDir);
    process_->start(program, args);
    pid_ = process_->processId();
}

bool Run::isRunning() const
{
    return !ended_ && process_->state() != QProcess::NotRunning;
}

void Run::readOutput()
{
    while (!ended_ && process_->bytesAvailable() > 0) {
        const QByteArray chunk = process_->read(chunkSize_);
        errors_.feed(std::string_view(chunk.constData(), size_t(chunk.size())));
        emit output(chunk);
    }
}

void Run::end(const Ending& ending)
{
    if (ended_)
        return;
    ended_ = true;
    emit ended(ending);
}

void Run::stop(int graceMs)
{
    if (!isRunning())
        return;
    stopping_ = true;
    paused_ = false;  // a held transcoder acts on SIGTERM and kills its held ffmpeg
    process_->terminate();
    QTimer::singleShot(graceMs, this, [this] {
        if (process_->state() != QProcess::NotRunning)
            kill();
    });
}

void Run::kill()
{
    signalGroup(pid_, SIGKILL);
    process_->kill();
}

void Run::pause()
{
    if (!isRunning() || paused_)
        return;
    sendHold(pid_, true);
    paused_ = true;
}

void Run::resume()
{
    if (!paused_)
        return;
    sendHold(pid_, false);
    paused_ = false;
}

bool Run::waitForEnd(int ms)
{
    return process_->state() == QProcess::NotRunning || process_->waitForFinished(ms);
}

QString Run::errorLine(const QString& path) const
{
    const std::string line = WithoutPath(errors_.last(), path.toStdString());
    // Bytes that are not UTF-8 say nothing to a reader.
    return QString::fromUtf8(line).remove(QChar::ReplacementCharacter).trimmed();
}

} // namespace transcoder
