#include "ui/convert/ConversionController.h"

#include "convert/CommandBuilder.h"
#include "ui/convert/FailedRows.h"
#include "platform/ProgramPaths.h"
#include "platform/Shell.h"
#include "sources/Probe.h"
#include "ui/base/JobSettings.h"

#include <QTreeWidgetItem>

#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

ConversionController::ConversionController(MainContext& ctx) : ctx_(ctx)
{
    batch_.setPreRollTimer(ctx_.form.Timer2);
    connect(&batch_, &convert::Batch::jobStarted, this, &ConversionController::onJobStarted);
    connect(&batch_, &convert::Batch::jobProgressed, this, &ConversionController::ShowProgress);
    connect(&batch_, &convert::Batch::jobClock, this, [this](int row, qint64 seconds) {
        showRunning(row, StatusConverting + u' ' + progress::ClockText(seconds));
    });
    connect(&batch_, &convert::Batch::jobEnded, this, &ConversionController::onJobEnded);
    connect(&batch_, &convert::Batch::batchEnded, this, &ConversionController::onBatchEnded);
    connect(&batch_, &convert::Batch::heldForSpace, this, &ConversionController::onHeldForSpace);
    connect(&batch_, &convert::Batch::jobTimed, this, [this](int row, qint64 seconds) {
        if (jobOf(row) >= 0)
            estimate_.progress(jobOf(row), double(seconds), clock_.elapsed());
    });
    clock_.start();
    remainingTimer_.setInterval(1000);
    connect(&remainingTimer_, &QTimer::timeout, this, &ConversionController::showRemaining);
    if (ctx_.form.lv)
        ctx_.form.lv->setItemDelegate(new FailedRows(ctx_.form.lv));
}

ConversionController::~ConversionController()
{
    Shutdown();
}

int ConversionController::rowCount() const
{
    return ctx_.form.lv->topLevelItemCount();
}

void ConversionController::setRowStatus(int row, const QString& text, const QString& tooltip)
{
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    item->setText(lvcol::Status, text);
    if (item->toolTip(lvcol::Status) != tooltip)
        item->setToolTip(lvcol::Status, tooltip);
}

void ConversionController::showRunning(int row, const QString& text)
{
    runningText_[row] = text;
    if (!batch_.isPaused()) {
        setRowStatus(row, text);
        return;
    }
    // "Paused 45.00%", "Paused 00:01:10": the progress stays in sight.
    QString kept = text;
    if (kept.startsWith(StatusConverting))
        kept.remove(0, StatusConverting.size());
    kept = kept.trimmed();
    setRowStatus(row, kept.isEmpty() ? StatusPaused : StatusPaused + u' ' + kept);
}

void ConversionController::markFailed(int row, bool failed, const QString& reason)
{
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    if (!failed && !item->data(0, FailedRows::FailedRole).isValid())
        return;  // nothing to clear: the row reports no change
    item->setData(0, FailedRows::FailedRole, failed ? QVariant(true) : QVariant());
    for (int c = 0; c < ctx_.form.lv->columnCount(); ++c) {
        item->setData(c, Qt::AccessibleDescriptionRole, failed ? QVariant(StatusFailed + QStringLiteral(": ") + reason) : QVariant());
        if (c != lvcol::Status)  // the Status column's tooltip is set with its text
            item->setToolTip(c, failed ? reason : QString());
    }
}

void ConversionController::TogglePauseConversion()
{
    if (!ctx_.state.IsConverting || !batch_.isRunning())
        return;
    if (batch_.isPaused()) {
        batch_.resume();
        if (ctx_.hints)
            ctx_.hints->ShowStatus(QString());  // a hold's reason no longer stands
    } else {
        batch_.pause();
    }
    showPaused(batch_.isPaused());
    showRemaining();
}

void ConversionController::showPaused(bool paused)
{
    ctx_.state.ConversionPaused = paused;
    // Paused time does not count in the remaining time.
    if (paused && !estimate_.isPaused())
        estimate_.pause(clock_.elapsed());
    else if (!paused && estimate_.isPaused())
        estimate_.resume(clock_.elapsed());
    if (ctx_.PauseObject)
        ctx_.PauseObject->setToggled(paused);
    if (!paused && heldBarValue_ >= 0) {
        ctx_.form.ProgressBar1->setValue(heldBarValue_);
        heldBarValue_ = -1;
    }
    for (const int row : batch_.runningRows()) {
        if (row < 0 || row >= rowCount())
            continue;
        if (runningText_.contains(row)) {
            showRunning(row, runningText_.value(row));
        } else if (paused) {  // held before its job started: its text comes back on resume
            textBeforeHold_[row] = ctx_.form.lv->topLevelItem(row)->text(lvcol::Status);
            setRowStatus(row, StatusPaused);
        } else if (textBeforeHold_.contains(row)) {
            setRowStatus(row, textBeforeHold_.take(row));
        }
    }
}

void ConversionController::onHeldForSpace(int row, const QString& why)
{
    Q_UNUSED(row);
    showPaused(true);
    if (ctx_.hints)
        ctx_.hints->ShowStatus(QStringLiteral("Paused for disk space (free some, then click Resume): %1").arg(why));
}

QString ConversionController::SummaryText(const convert::Tally& tally)
{
    return QStringLiteral("%1 converted, %2 failed, %3 stopped").arg(tally.finished).arg(tally.failed).arg(tally.stopped);
}

int ConversionController::jobOf(int row) const
{
    return row >= 0 && row < int(jobOfRow_.size()) ? jobOfRow_[size_t(row)] : -1;
}

void ConversionController::showRemaining()
{
    const qint64 now = clock_.elapsed();
    ctx_.form.ProgressBar1->setFormat(
        convert::RemainingText(estimate_.remainingSec(now), estimate_.endedCount() + 1, estimate_.total()));
}

void ConversionController::StartConversion()
{
    startBatch([this](int row) {
        return !ctx_.form.lv->topLevelItem(row)->data(lvcol::Name, lvrole::RestoredDone).toBool();
    }, false);
}

void ConversionController::RetryFailed()
{
    startBatch([this](int row) { return RowState(row) == joblist::RowState::Failed; }, true);
}

void ConversionController::RetryRows(const QList<int>& rows)
{
    startBatch([&rows](int row) { return rows.contains(row); }, true);
}

joblist::RowState ConversionController::RowState(int row) const
{
    if (row < 0 || row >= rowCount())
        return joblist::RowState::Waiting;
    const QVariant v = ctx_.form.lv->topLevelItem(row)->data(lvcol::Name, lvrole::State);
    return v.isValid() ? joblist::RowState(v.toInt()) : joblist::RowState::Waiting;
}

void ConversionController::setRowState(int row, joblist::RowState state, const QString& output)
{
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    item->setData(lvcol::Name, lvrole::State, int(state));
    item->setData(lvcol::Name, lvrole::Output, output.isEmpty() ? QVariant() : QVariant(output));
    if (state != joblist::RowState::Waiting)
        item->setData(lvcol::Name, lvrole::RestoredDone, QVariant());
}

void ConversionController::ShowRestoredRow(int row, const joblist::Row& saved)
{
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    switch (saved.state) {
    case joblist::RowState::Finished:
        setRowState(row, saved.state, saved.outputPath);
        setRowStatus(row, StatusFinish);
        item->setData(lvcol::Name, lvrole::RestoredDone, true);
        break;
    case joblist::RowState::Failed:
        setRowState(row, saved.state);
        setRowStatus(row, StatusFailed, saved.reason);
        markFailed(row, true, saved.reason);
        break;
    case joblist::RowState::Stopped:
        setRowState(row, saved.state);
        setRowStatus(row, StatusStop);
        break;
    case joblist::RowState::Waiting:
    case joblist::RowState::Converting:  // cut short: it converts again from the start
        break;
    }
}

int ConversionController::JobsForBatch() const
{
    const int wanted = std::max(1, ctx_.state.JobsAtOnce);
    if (ctx_.isDvdEdition() && ctx_.dvd && ctx_.dvd->OnOpticalDisc())
        return 1;
    return wanted;
}

void ConversionController::startBatch(const std::function<bool(int row)>& take, bool retry)
{
    AppState& s = ctx_.state;
    if (RefusedWhileBusy(ctx_, {Busy::Playing, Busy::Converting}))
        return;
    if (rowCount() == 0)
        return;
    if (!transcoder::EncoderUsable(s.CurrentJob.EncoderPath)) {
        ctx_.prompt.error(transcoder::EncoderUnavailableText(s.CurrentJob.EncoderPath));
        return;
    }
    convert::JobSource* rows = ctx_.isDvdEdition() ? ctx_.dvdRows : ctx_.fileRows;
    if (!rows)
        return;
    picked_.rows = rows;
    picked_.picked.assign(size_t(rowCount()), false);
    bool any = false;
    for (int row = 0; row < rowCount(); ++row) {
        picked_.picked[size_t(row)] = take(row);
        any = any || picked_.wanted(row);
    }
    if (!any && retry)
        return;  // nothing to convert again (a Convert of no rows still ends as a batch)
    // A transcoder stopped a moment ago may still be removing its output: let it finish first,
    // so it cannot take a file of this batch with it.
    batch_.waitForStopped();
    batch_.setMaxJobs(JobsForBatch());
    batch_.setNice(s.TranscoderNice);
    ctx_.form.ProgressBar1->show();
    ctx_.form.ProgressBar1->setValue(0);
    s.IsConverting = true;
    heldBarValue_ = -1;
    runningText_.clear();
    textBeforeHold_.clear();
    position_.clear();
    outputOf_.clear();
    // The rows this batch will convert, with their lengths, for the remaining time.
    std::vector<qint64> lengths;
    jobOfRow_.assign(size_t(rowCount()), -1);
    for (int row = 0; row < rowCount(); ++row) {
        if (!picked_.wanted(row))
            continue;
        jobOfRow_[size_t(row)] = int(lengths.size());
        // A cut row counts its cut's length: the estimate runs against what will be converted.
        lengths.push_back(row < s.SourceInfos.size()
                              ? std::max(0, command::JobSeconds(s.SourceInfos[row].Cut,
                                                                sources::ParseDurationText(s.SourceInfos[row].DurationText)))
                              : 0);
    }
    estimate_.start(std::move(lengths), clock_.elapsed());
    ctx_.form.ProgressBar1->setTextVisible(true);
    showRemaining();
    remainingTimer_.start();
    if (ctx_.hints)
        ctx_.hints->ShowStatus(QString());  // the last batch's sum goes
    batch_.start(picked_, [this](QString* whyNot) { return CurrentJobSettings(ctx_, whyNot); });
    emit batchRunningChanged();
}

void ConversionController::onJobStarted(int row, const intputrec& job)
{
    // A new run of the row: the tooltip and colour of an earlier failure go.
    markFailed(row, false);
    outputOf_[row] = job.OutputPath;
    position_[row] = 0;
    setRowState(row, joblist::RowState::Converting);
    if (row >= rowCount())
        return;
    if (job.DurationSec <= 0) {
        showRunning(row, StatusConverting);
    } else {
        // No progress yet: the row keeps its text until the first line, and a pause before it
        // reads "Paused" alone.
        runningText_.remove(row);
        if (batch_.isPaused())
            showPaused(true);
    }
}

void ConversionController::ShowProgress(int row, int value)
{
    position_[row] = value;
    showBar();
    showRunning(row, progress::ProgressText(value));
}

void ConversionController::showBar()
{
    int value = 0;
    if (batch_.maxJobs() <= 1) {
        const int row = batch_.currentRow();
        value = position_.value(row, 0);
    } else {
        // The whole batch: the jobs that ended, and how far each running one got.
        const int total = std::max(1, estimate_.total());
        qint64 sum = qint64(estimate_.endedCount()) * 10000;
        for (const int row : batch_.runningRows())
            sum += position_.value(row, 0);
        value = int(std::min<qint64>(10000, sum / total));
    }
    // While paused the bar holds still (a line the transcoder wrote just before counts later).
    if (batch_.isPaused())
        heldBarValue_ = value;
    else
        ctx_.form.ProgressBar1->setValue(value);
}

void ConversionController::onJobEnded(int row, convert::Outcome outcome, const QString& reason)
{
    if (jobOf(row) >= 0)
        estimate_.ended(jobOf(row), clock_.elapsed(), outcome == convert::Outcome::Finished);
    switch (outcome) {
    case convert::Outcome::Finished:
        setRowState(row, joblist::RowState::Finished, outputOf_.value(row));
        setRowStatus(row, StatusFinish);
        break;
    case convert::Outcome::Failed:
        setRowState(row, joblist::RowState::Failed);
        setRowStatus(row, StatusFailed, reason);
        markFailed(row, true, reason);
        break;
    case convert::Outcome::Stopped:
        setRowState(row, joblist::RowState::Stopped);
        setRowStatus(row, StatusStop);
        break;
    }
    runningText_.remove(row);
    position_.remove(row);
    outputOf_.remove(row);
    textBeforeHold_.remove(row);
    if (batch_.isRunning())
        showBar();
}

void ConversionController::onBatchEnded(bool stopped)
{
    AppState& s = ctx_.state;
    s.IsConverting = false;
    showPaused(false);
    remainingTimer_.stop();
    ctx_.form.ProgressBar1->hide();
    emit batchRunningChanged();
    const QString sum = SummaryText(batch_.tally());
    if (ctx_.hints)
        ctx_.hints->ShowStatus(sum);
    // In the background (minimised, or behind another window): the desktop tells the user.
    if (ctx_.form.window && ctx_.form.window->isVisible() && !ctx_.form.window->isActiveWindow())
        shell::notify(paths::exeBaseName(s.ExeFileName), sum);
    if (!stopped)
        PerformFinishAction();
}

void ConversionController::PerformFinishAction()
{
    switch (ctx_.state.FinishAction) {
    case 1: shell::openFolder(ctx_.state.OutputFolder); break;
    case 2: shell::powerOff(); break;
    default: break;
    }
}

void ConversionController::StopConversion()
{
    if (!ctx_.state.IsConverting)
        return;
    if (batch_.isRunning())
        batch_.stop();
    else  // the flag was left set without a batch: the stop still ends the conversion state
        onBatchEnded(true);
}

void ConversionController::Shutdown()
{
    batch_.shutdown();
    remainingTimer_.stop();
    ctx_.state.ConversionPaused = false;
    ctx_.state.IsConverting = false;
}
