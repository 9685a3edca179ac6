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
    connect(&spaceTimer_, &QTimer::timeout, this, &Batch::checkSpace);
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
    for (const auto& j : jobs_)
        if (j->run)
            return j->run->process();
    return nullptr;
}

QList<int> Batch::runningRows() const
{
    QList<int> rows;
    for (const auto& j : jobs_)
        rows.append(j->row);
    return rows;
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
    const quint64 batch = batchId_;
    // A paused batch starts nothing: held for space, a second job would fill the disk the first
    // waits for.
    if (paused_) {
        nextWaits_ = true;
        return;
    }
    while (running_ && batchId_ == batch && !paused_ && int(jobs_.size()) < maxJobs_) {
        // Rows that are not wanted are passed over in one go, however many there are.
        while (nextRow_ < rows_->rowCount() && !rows_->wanted(nextRow_)) {
            ++tally_.skipped;
            ++nextRow_;
        }
        if (nextRow_ >= rows_->rowCount())
            break;
        startJob(nextRow_++);
    }
    if (running_ && batchId_ == batch && paused_ && nextRow_ < rows_->rowCount())
        nextWaits_ = true;
    if (running_ && batchId_ == batch && jobs_.empty() && nextRow_ >= rows_->rowCount())
        endBatch(false);
}

void Batch::startJob(int row)
{
    jobs_.push_back(std::make_unique<Job>());
    Job& j = *jobs_.back();
    j.row = row;
    j.id = nextId_++;
    QString why;
    std::optional<JobSettings> settings = settings_(&why);
    if (!settings) {
        failLater(j, why);
        return;
    }
    for (const auto& other : jobs_)
        if (!other->outputPath.isEmpty())
            settings->reservedOutputs.append(other->outputPath);
    const std::optional<intputrec> job = rows_->jobFor(row, *settings, &why);
    if (!job) {
        failLater(j, why);
        return;
    }
    runJob(j, *job);
}

void Batch::runJob(Job& j, const intputrec& job)
{
    j.durationSec = job.DurationSec;
    j.inputPath = job.InputPath;
    j.outputPath = job.OutputPath;
    j.outputFolder = QFileInfo(job.OutputPath).absolutePath();
    j.estimatedBytes = EstimatedBytes(job);
    j.audioOnly = (u' ' + job.ProfileArgs + u' ').contains(QLatin1String(" -vn "));
    j.held = job;
    if (paused_ || holdIfShortOfSpace(j))
        return;  // it starts on resume
    if (spaceWait_ == SpaceWait::Never && !j.spaceWaived) {
        if (const std::optional<QString> why = shortageFor(j)) {
            j.held.reset();
            failLater(j, QStringLiteral("Not enough free space: %1.").arg(*why));
            return;
        }
    }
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
    const int row = j.row;
    r->start(job.EncoderPath, command::ArgumentList(job), job.WorkDir);
    if (!jobOf(id))  // ended within the start
        return;
    if (rows_->preRolls() && preRoll_)
        preRoll_->start();
    emit jobStarted(row, job);
}

void Batch::failLater(const Job& j, const QString& reason)
{
    // A job without a run still ends from the event loop, so a long run of failing rows neither
    // nests calls nor blocks the caller, and a stop in between wins.
    const quint64 id = j.id;
    QTimer::singleShot(0, this, [this, id, reason] {
        if (jobOf(id))
            endJob(id, Outcome::Failed, reason);
    });
}

Batch::Job* Batch::jobOf(quint64 id) const
{
    for (const auto& j : jobs_)
        if (j->id == id)
            return j.get();
    return nullptr;
}

void Batch::onOutput(quint64 id, const QByteArray& chunk)
{
    Job* j = jobOf(id);
    if (!j)
        return;
    static const QByteArray DiskFull = "No space left on device";
    static const QByteArray NoStream = "does not contain any stream";
    QByteArray& tail = j->outputTail;
    tail += chunk;
    j->noSpace = j->noSpace || tail.contains(DiskFull);
    j->noStream = j->noStream || tail.contains(NoStream);
    tail = tail.right(std::max(DiskFull.size(), NoStream.size()));
    const std::optional<qint64> seconds = j->feed.feed(chunk);
    if (!seconds)
        return;
    stopPreRoll();
    preRollWaits_ = false;  // the first time came (output written before a pause)
    emit jobTimed(j->row, *seconds);
    if (!jobOf(id))
        return;
    if (j->durationSec > 0)
        showProgress(j->row, progress::ProgressUnits(*seconds, progressBase_, j->durationSec));
    else  // no length known: how far it got, never a made-up percentage
        emit jobClock(j->row, *seconds);
}

void Batch::onEnded(quint64 id, const transcoder::Ending& ending)
{
    Job* j = jobOf(id);
    if (!j)
        return;
    QString reason;
    if (!ending.ok()) {
        const QString errorLine = j->run->errorLine(j->inputPath);
        // ffmpeg's words for a source without the stream the profile keeps, said plainly.
        if (j->noStream)
            reason = j->audioOnly ? QStringLiteral("The source has no audio stream")
                                  : QStringLiteral("The source has no video or audio stream this profile can convert");
        else
            reason = transcoder::Sentence(transcoder::FailureText(ending, errorLine));
    }
    // Said by the transcoder, or the job went on short of space at the user's word.
    const bool noSpace = j->noSpace || (j->spaceWaived && space_.shortage(j->outputFolder, j->estimatedBytes));
    if (!ending.ok() && noSpace) {
        // The space the failed write met, as the transcoder measured it before removing the
        // partial output; measured now (with that output gone) only when it did not say.
        const long long then = transcoder::ParseFreeWhenFailed(j->run->errorLine().toStdString());
        reason = QStringLiteral("The disk is full: %1 free in %2. %3")
                     .arg(BytesText(then >= 0 ? then : FreeBytesOf(j->outputFolder).value_or(0)), j->outputFolder, reason);
    }
    release(std::move(j->run));
    endJob(id, ending.ok() ? Outcome::Finished : Outcome::Failed, reason);
}

void Batch::endJob(quint64 id, Outcome outcome, const QString& reason)
{
    if (jobs_.size() <= 1)
        stopPreRoll();
    const auto it = std::find_if(jobs_.begin(), jobs_.end(), [id](const auto& j) { return j->id == id; });
    if (it == jobs_.end())
        return;
    const int row = (*it)->row;
    showProgress(row, 0);
    jobs_.erase(std::find_if(jobs_.begin(), jobs_.end(), [id](const auto& j) { return j->id == id; }));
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
    // Every job ends here; a queued end of a job without a run no longer counts.
    std::vector<std::unique_ptr<Job>> ending = std::move(jobs_);
    jobs_.clear();
    for (auto& j : ending)
        stopRun(*j);
    stopPreRoll();
    const quint64 batch = batchId_;
    for (auto& j : ending) {
        ++tally_.stopped;
        emit jobEnded(j->row, Outcome::Stopped, QString());
        if (batchId_ != batch)
            return;
    }
    endBatch(true);
}

void Batch::stopRun(Job& j)
{
    if (!j.run)
        return;
    std::unique_ptr<transcoder::Run> run = std::move(j.run);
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
    for (const auto& j : jobs_)
        if (j->run)
            j->run->pause();
    preRollWaits_ = preRoll_ && preRoll_->isActive();
    stopPreRoll();
}

void Batch::resume()
{
    if (!paused_)
        return;
    resumeJobs(heldForSpace_);  // the user's call: the held jobs go on as they are
}

void Batch::resumeJobs(bool waive)
{
    paused_ = false;
    heldForSpace_ = false;
    std::vector<quint64> ids;
    for (const auto& j : jobs_) {
        j->spaceWaived = j->spaceWaived || waive;
        ids.push_back(j->id);
    }
    const quint64 batch = batchId_;
    for (const quint64 id : ids) {
        Job* j = jobOf(id);
        if (!j || batchId_ != batch || paused_)
            continue;
        if (j->held) {
            const intputrec job = *j->held;
            runJob(*j, job);
        } else if (j->run) {
            j->run->resume();
        }
    }
    if (!running_ || batchId_ != batch || paused_)
        return;
    if (preRollWaits_ && !jobs_.empty() && preRoll_)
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
    std::vector<std::unique_ptr<Job>> ending = std::move(jobs_);
    jobs_.clear();
    for (auto& j : ending)
        stopRun(*j);
    stopPreRoll();
    waitForStopped();
}

std::optional<QString> Batch::shortageFor(const Job& j) const
{
    // Each job writing there keeps twice what it is still to write; a job resumed short of space
    // at the user's word keeps nothing.
    qint64 reserve = 0;
    for (const auto& other : jobs_) {
        if (other->outputFolder != j.outputFolder || other->spaceWaived || (!other->run && !other->held))
            continue;
        const qint64 written = other->run ? QFileInfo(other->outputPath).size() : 0;
        reserve += std::max<qint64>(0, 2 * other->estimatedBytes - written);
    }
    return space_.shortageFor(j.outputFolder, reserve);
}

void Batch::checkSpace()
{
    if (!running_)
        return;
    if (heldForSpace_) {
        if (spaceWait_ != SpaceWait::UntilFree)
            return;
        for (const auto& j : jobs_)
            if ((j->run || j->held) && shortageFor(*j))
                return;
        emit spaceReturned();
        if (running_ && heldForSpace_)
            resumeJobs(false);
        return;
    }
    if (paused_)
        return;
    for (const auto& j : jobs_)
        if (j->run && holdIfShortOfSpace(*j))
            return;
}

bool Batch::holdIfShortOfSpace(Job& j)
{
    // Without waiting, a running job goes on as it is: it fails if the disk fills.
    if (j.spaceWaived || paused_ || spaceWait_ == SpaceWait::Never)
        return false;
    const std::optional<QString> why = shortageFor(j);
    if (!why)
        return false;
    pause();
    heldForSpace_ = true;
    emit heldForSpace(j.row, *why);
    return true;
}

void Batch::preRollTick()
{
    progressBase_ += 1;
    for (const int row : runningRows())
        showProgress(row, progressBase_);
}

void Batch::showProgress(int row, int value)
{
    if (!preRoll_ || !preRoll_->isActive())
        value += progressBase_;
    // The transcoder's clock may run past the probed length: the bar never shows more than all.
    value = std::clamp(value, 0, 10000);
    emit jobProgressed(row, value);
}

void Batch::stopPreRoll()
{
    if (preRoll_ && preRoll_->isActive())
        preRoll_->stop();
}

} // namespace convert
