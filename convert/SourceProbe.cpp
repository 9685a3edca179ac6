#include "convert/SourceProbe.h"

#include "platform/FileNames.h"
#include "sources/Probe.h"
#include "transcoder/Run.h"

#include <QEventLoop>
#include <QTimer>

namespace convert {

struct SourceProbe::Pending {
    QString path;
    Done done;
    sources::ProbeParser parser;
    std::unique_ptr<transcoder::Run> run{new transcoder::Run};
    QTimer silence;
    bool silent = false;
    bool ended = false;
};

SourceProbe::SourceProbe() = default;

SourceProbe::~SourceProbe()
{
    kill();
}

bool SourceProbe::isRunning() const
{
    return pending_ && !pending_->ended;
}

void SourceProbe::kill()
{
    if (isRunning())
        pending_->run->kill();
}

bool SourceProbe::start(const QString& encoderPath, const QString& path, const QString& workDir, Done done)
{
    if (isRunning())
        return false;
    if (const std::optional<QString> refused = filenames::unusableSourceReason(path)) {
        Result result;
        result.reason = *refused;
        QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
        return true;
    }
    // The probe before has ended, but this may be its own callback: its run goes from the loop.
    if (pending_)
        pending_->run.release()->deleteLater();
    pending_ = std::make_unique<Pending>();
    Pending* p = pending_.get();
    p->path = path;
    p->done = std::move(done);
    p->run->setChunkSize(2048);  // the probe reader's buffer
    p->silence.setSingleShot(true);
    p->silence.setInterval(SilenceLimitMs);
    transcoder::Run* run = p->run.get();
    QObject::connect(run, &transcoder::Run::output, run, [p](const QByteArray& chunk) {
        p->parser.feed(chunk);
        p->silence.start();
    });
    QObject::connect(&p->silence, &QTimer::timeout, run, [p] {
        p->silent = true;
        p->run->kill();
    });
    QObject::connect(run, &transcoder::Run::ended, run, [p](const transcoder::Ending& ending) {
        p->ended = true;
        p->silence.stop();
        Result result;
        if (p->silent) {
            result.reason = QStringLiteral("the converter engine did not answer");
        } else {
            // However the process ended, its end ends the probe: a report it completed is used
            // as it stands; the reason below only serves when the report is not enough to add the
            // file: what the exit code stands for, then the transcoder's own words when it said
            // why.
            const QString said = p->run->errorLine(p->path);
            if (ending.ok())
                result.reason = QStringLiteral("the converter could not tell its bitrate")
                                + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
            else
                result.reason = transcoder::FailureText(ending, said);
            if (ending.kind != transcoder::Ending::NotStarted)
                result.record = sources::CompleteProbe(p->path, p->parser.result());
        }
        // The callback may start the next probe, which replaces this one: call it last, with
        // nothing of `p` used after.
        Done done = p->done;
        done(result);
    });
    run->start(encoderPath, {QStringLiteral("-i"), path}, workDir);
    p->silence.start();
    return true;
}

SourceProbe::Result SourceProbe::run(const QString& encoderPath, const QString& path, const QString& workDir)
{
    Result result;
    QEventLoop loop;
    bool got = false;
    if (!start(encoderPath, path, workDir, [&](const Result& r) {
            result = r;
            got = true;
            loop.quit();
        })) {
        result.reason = QStringLiteral("another probe is running");
        return result;
    }
    if (!got)
        loop.exec();
    if (!got) {  // the loop was ended from outside: the program quits
        if (pending_)
            pending_->done = [](const Result&) {};
        kill();
        result = Result{};
        result.aborted = true;
    }
    return result;
}

} // namespace convert
