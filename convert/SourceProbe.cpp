#include "convert/SourceProbe.h"

#include "platform/FileNames.h"
#include "sources/Probe.h"
#include "transcoder/Run.h"

#include <QEventLoop>
#include <QTimer>

namespace convert {

SourceProbe::~SourceProbe()
{
    kill();
}

void SourceProbe::kill()
{
    if (run_)
        run_->kill();
}

SourceProbe::Result SourceProbe::run(const QString& encoderPath, const QString& path, const QString& workDir)
{
    Result result;
    if (running_) {
        result.reason = QStringLiteral("another probe is running");
        return result;
    }
    if (const std::optional<QString> refused = filenames::unusableSourceReason(path)) {
        result.reason = *refused;
        return result;
    }

    sources::ProbeParser parser;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(SilenceLimitMs);
    transcoder::Run run;
    run.setChunkSize(2048);  // the probe reader's buffer
    std::optional<transcoder::Ending> ending;
    bool silent = false;

    QObject::connect(&run, &transcoder::Run::output, &loop, [&](const QByteArray& chunk) {
        parser.feed(chunk);
        silence.start();
    });
    QObject::connect(&run, &transcoder::Run::ended, &loop, [&](const transcoder::Ending& e) {
        ending = e;
        running_ = false;
        loop.quit();
    });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        silent = true;
        run.kill();
    });

    running_ = true;
    run_ = &run;
    run.start(encoderPath, {QStringLiteral("-i"), path}, workDir);
    silence.start();
    if (running_)
        loop.exec();
    silence.stop();
    run.disconnect(&loop);
    run_ = nullptr;
    if (!ending) {  // the loop was ended from outside: the program quits
        result.aborted = true;
        running_ = false;
        return result;  // the run's end kills what is left
    }
    if (silent) {
        result.reason = QStringLiteral("the converter engine did not answer");
        return result;
    }
    // However the process ended, its end ends the probe: a report it completed is used as it
    // stands; the reason below only serves when the report is not enough to add the file: what
    // the exit code stands for, then the transcoder's own words when it said why.
    const QString said = run.errorLine(path);
    if (ending->ok())
        result.reason = QStringLiteral("the converter could not tell its bitrate") + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    else
        result.reason = transcoder::FailureText(*ending, said);
    if (ending->kind != transcoder::Ending::NotStarted)
        result.record = sources::CompleteProbe(path, parser.result());
    return result;
}

} // namespace convert
