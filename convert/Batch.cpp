#include "convert/Batch.h"

#include "convert/CommandBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace convert {
namespace {

// Under VC_COMMAND_LOG every job's command line is appended to that file.
void logCommandLine(const QString& line)
{
    const QString log = qEnvironmentVariable("VC_COMMAND_LOG");
    if (log.isEmpty())
        return;
    QFile f(log);
    if (f.open(QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

} // namespace

Batch::Batch(QObject* parent) : QObject(parent)
{
    auto* own = new QTimer(this);
    own->setInterval(1000);
    setPreRollTimer(own);
    spaceTimer_.setInterval(DefaultSpaceCheckMs);
    connect(&spaceTimer_, &QTimer::timeout, this, [this] {
        if (running_ && !paused_ && current_ && current_->run)
            holdIfShortOfSpace();
    });
}

Batch::~Batch()
{
    shutdown();
}

void Batch::setPreRollTimer(QTimer* timer)
{
    if (preRoll_)
        preRoll_->disconnect(this);
    preRoll_ = timer;
    connect(preRoll_, &QTimer::timeout, this, &Batch::preRollTick);
}

QProcess* Batch::process() const
{
    return current_ && current_->run ? current_->run->process() : nullptr;
}

bool Batch::start(JobSource& rows, SettingsSource settings)
{
    if (running_)
        return false;
    rows_ = &rows;
    settings_ = std::move(settings);
    running_ = true;
    paused_ = nextWaits_ = preRollWaits_ = heldForSpace_ = false;
    ++batchId_;
    nextRow_ = 0;
    progressBase_ = 0;
    tally_ = Tally{};
    spaceTimer_.start();
    next();
    return true;
}

void Batch::next()
{
    // Rows that are not wanted are passed over in one go, however many there are.
    while (nextRow_ < rows_->rowCount() && !rows_->wanted(nextRow_)) {
        ++tally_.skipped;
        ++nextRow_;
    }
    if (nextRow_ >= rows_->rowCount()) {
        endBatch(false);
        return;
    }
    startJob(nextRow_++);
}

void Batch::startJob(int row)
{
    current_ = std::make_unique<Job>();
    current_->row = row;
    current_->id = nextId_++;
    QString why;
    const std::optional<JobSettings> settings = settings_(&why);
    if (!settings) {
        failLater(why);
        return;
    }
    const std::optional<intputrec> job = rows_->jobFor(row, *settings, &why);
    if (!job) {
        failLater(why);
        return;
    }
    runJob(*job);
}

void Batch::runJob(const intputrec& job)
{
    Job& j = *current_;
    j.durationSec = job.DurationSec;
    j.inputPath = job.InputPath;
    j.outputFolder = QFileInfo(job.OutputPath).absolutePath();
    j.estimatedBytes = EstimatedBytes(job);
    j.held = job;
    if (holdIfShortOfSpace())
        return;  // it starts on resume
    j.held.reset();
    lastCommandLine_ = command::CommandLineText(job);
    logCommandLine(lastCommandLine_);

    auto run = std::make_unique<transcoder::Run>();
    run->setChunkSize(256);  // the reader's buffer: whatever arrived, 256 bytes at a time
    const quint64 id = j.id;
    connect(run.get(), &transcoder::Run::output, this, [this, id](const QByteArray& chunk) { onOutput(id, chunk); });
    connect(run.get(), &transcoder::Run::ended, this,
            [this, id](const transcoder::Ending& ending) { onEnded(id, ending); });
    transcoder::Run* r = run.get();
    j.run = std::move(run);
    r->start(job.EncoderPath, command::ArgumentList(job), job.WorkDir);
    if (rows_->preRolls() && preRoll_)
        preRoll_->start();
    emit jobStarted(j.row, job);
}

void Batch::failLater(const QString& reason)
{
    // A job without a run still ends from the event loop, so a long run of failing rows neither
    // nests calls nor blocks the caller, and a stop in between wins.
    const quint64 id = current_->id;
    QTimer::singleShot(0, this, [this, id, reason] {
        if (current_ && current_->id == id)
            endJob(Outcome::Failed, reason);
    });
}

void Batch::onOutput(quint64 id, const QByteArray& chunk)
{
    if (!current_ || current_->id != id)
        return;
    static const QByteArray DiskFull = "No space left on device";
    QByteArray& tail = current_->outputTail;
    tail += chunk;
    current_->noSpace = current_->noSpace || tail.contains(DiskFull);
    tail = tail.right(DiskFull.size());
    const std::optional<qint64> seconds = current_->feed.feed(chunk);
    if (!seconds)
        return;
    emit jobTime(current_->row, *seconds);
    stopPreRoll();
    preRollWaits_ = false;  // the first time came (output written before a pause)
    if (current_->durationSec > 0)
        showProgress(progress::ProgressUnits(*seconds, progressBase_, current_->durationSec));
    else  // no length known: how far it got, never a made-up percentage
        emit jobClock(current_->row, *seconds);
}

void Batch::onEnded(quint64 id, const transcoder::Ending& ending)
{
    if (!current_ || current_->id != id)
        return;
    QString reason;
    if (!ending.ok())
        reason = transcoder::Sentence(transcoder::FailureText(ending, current_->run->errorLine(current_->inputPath)));
    // Said by the transcoder, or the job went on short of space at the user's word.
    const bool noSpace = current_->noSpace
                         || (current_->spaceWaived && space_.shortage(current_->outputFolder, current_->estimatedBytes));
    if (!ending.ok() && noSpace)
        reason = QStringLiteral("The disk is full: %1 free in %2. %3")
                     .arg(BytesText(FreeBytesOf(current_->outputFolder).value_or(0)), current_->outputFolder, reason);
    release(std::move(current_->run));
    endJob(ending.ok() ? Outcome::Finished : Outcome::Failed, reason);
}

void Batch::endJob(Outcome outcome, const QString& reason)
{
    stopPreRoll();
    showProgress(0);
    const int row = current_->row;
    current_.reset();
    ++(outcome == Outcome::Finished ? tally_.finished : tally_.failed);
    const quint64 batch = batchId_;
    emit jobEnded(row, outcome, reason);
    if (!running_ || batchId_ != batch)  // a listener stopped the batch (or began another)
        return;
    if (paused_)
        nextWaits_ = true;
    else
        next();
}

void Batch::endBatch(bool stopped)
{
    running_ = false;
    paused_ = nextWaits_ = preRollWaits_ = heldForSpace_ = false;
    spaceTimer_.stop();
    rows_ = nullptr;
    settings_ = nullptr;
    emit batchEnded(stopped);
}

void Batch::stop()
{
    if (!running_)
        return;
    const int row = currentRow();
    stopRun();
    current_.reset();  // a queued end of a job without a run no longer counts
    stopPreRoll();
    if (row >= 0) {
        ++tally_.stopped;
        emit jobEnded(row, Outcome::Stopped, QString());
    }
    endBatch(true);
}

void Batch::stopRun()
{
    if (!current_ || !current_->run)
        return;
    std::unique_ptr<transcoder::Run> run = std::move(current_->run);
    transcoder::Run* r = run.get();
    r->disconnect(this);
    connect(r, &transcoder::Run::ended, this, [this, r] {
        for (auto it = stopping_.begin(); it != stopping_.end(); ++it) {
            if (it->get() == r) {
                std::unique_ptr<transcoder::Run> done = std::move(*it);
                stopping_.erase(it);
                release(std::move(done));
                return;
            }
        }
    });
    r->stop(stopGraceMs_);
    stopping_.push_back(std::move(run));
}

void Batch::release(std::unique_ptr<transcoder::Run> run)
{
    // Called from the run's own signal: it goes once that signal has returned.
    if (run)
        run.release()->deleteLater();
}

void Batch::waitForStopped()
{
    QElapsedTimer clock;
    clock.start();
    while (!stopping_.empty()) {
        transcoder::Run* r = stopping_.front().get();
        const int left = int(std::max<qint64>(0, stopGraceMs_ - clock.elapsed()));
        if (!r->waitForEnd(left)) {
            r->kill();
            r->waitForEnd(1000);
        }
        r->kill();  // whatever is left of its group
        if (!stopping_.empty() && stopping_.front().get() == r) {
            r->disconnect(this);
            release(std::move(stopping_.front()));
            stopping_.erase(stopping_.begin());
        }
    }
}

void Batch::pause()
{
    if (!running_ || paused_)
        return;
    paused_ = true;
    if (current_ && current_->run)
        current_->run->pause();
    preRollWaits_ = preRoll_ && preRoll_->isActive();
    stopPreRoll();
}

void Batch::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    if (heldForSpace_ && current_)
        current_->spaceWaived = true;  // the user's call: this job goes on as it is
    heldForSpace_ = false;
    if (current_ && current_->held) {
        const intputrec job = *current_->held;
        runJob(job);
        return;
    }
    if (current_ && current_->run)
        current_->run->resume();
    if (preRollWaits_ && current_ && preRoll_)
        preRoll_->start();
    preRollWaits_ = false;
    if (nextWaits_) {
        nextWaits_ = false;
        next();
    }
}

void Batch::shutdown()
{
    running_ = false;
    paused_ = nextWaits_ = preRollWaits_ = heldForSpace_ = false;
    spaceTimer_.stop();
    rows_ = nullptr;
    settings_ = nullptr;
    stopRun();
    current_.reset();
    stopPreRoll();
    waitForStopped();
}

bool Batch::holdIfShortOfSpace()
{
    if (!current_ || current_->spaceWaived || paused_)
        return false;
    const std::optional<QString> why = space_.shortage(current_->outputFolder, current_->estimatedBytes);
    if (!why)
        return false;
    pause();
    heldForSpace_ = true;
    emit heldForSpace(current_->row, *why);
    return true;
}

void Batch::preRollTick()
{
    progressBase_ += 1;
    showProgress(progressBase_);
}

void Batch::showProgress(int value)
{
    if (!preRoll_ || !preRoll_->isActive())
        value += progressBase_;
    // The transcoder's clock may run past the probed length: the bar never shows more than all.
    value = std::clamp(value, 0, 10000);
    if (current_)
        emit jobProgressed(current_->row, value);
}

void Batch::stopPreRoll()
{
    if (preRoll_ && preRoll_->isActive())
        preRoll_->stop();
}

} // namespace convert
