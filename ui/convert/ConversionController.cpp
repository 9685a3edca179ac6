/*
 * Runs a batch conversion from the main window: it starts a convert::Batch over the edition's rows
 * and turns the batch's signals into the list's Status texts, failure marks, the progress bar, and
 * a remaining-time estimate refreshed each second. Pause is kept in three places that showPaused
 * moves together: the batch, AppState::ConversionPaused and the estimate. runningText_ holds the
 * last running text so a pause or resume can rewrite the row, and textBeforeHold_ keeps a row's
 * text when it is paused before showing any. jobOfRow_ maps list rows to the estimate's job
 * indexes, with -1 for rows left out.
 */
#include "ui/convert/ConversionController.h"

#include "ui/convert/FailedRows.h"
#include "platform/ProgramPaths.h"
#include "platform/Shell.h"
#include "sources/Probe.h"
#include "ui/base/JobSettings.h"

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
        // Only rows counted when the batch started have a job index; other rows give the estimate
        // nothing.
        if (jobOf(row) >= 0)
            estimate_.progress(jobOf(row), double(seconds), clock_.elapsed());
    });
    // clock_ is the single time base for every estimate call, so it is started once here and not
    // restarted per batch.
    clock_.start();
    remainingTimer_.setInterval(1000);
    connect(&remainingTimer_, &QTimer::timeout, this, &ConversionController::showRemaining);
    // FailedRows is parented to lv, so it is destroyed with the list.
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
    // Rows may have been removed since the batch signalled, so out-of-range rows are ignored.
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    item->setText(lvcol::Status, text);
    // The tooltip is written only when it changes, so frequent progress updates rewrite only the
    // text.
    if (item->toolTip(lvcol::Status) != tooltip)
        item->setToolTip(lvcol::Status, tooltip);
}

void ConversionController::showRunning(int row, const QString& text)
{
    // Stored even while paused, so the unpaused text can come back on resume.
    runningText_ = text;
    if (!batch_.isPaused()) {
        setRowStatus(row, text);
        return;
    }
    // "Paused 45.00%", "Paused 00:01:10": the progress stays in sight.
    QString kept = text;
    // For example, StatusConverting followed by " 45.00%" becomes StatusPaused followed by "
    // 45.00%", and StatusConverting alone becomes StatusPaused alone.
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
    // Setting an invalid QVariant rather than false removes the role, so the check above and the
    // delegate both see the row as not failed.
    item->setData(0, FailedRows::FailedRole, failed ? QVariant(true) : QVariant());
    for (int c = 0; c < ctx_.form.lv->columnCount(); ++c) {
        item->setData(c, Qt::AccessibleDescriptionRole, failed ? QVariant(StatusFailed + QStringLiteral(": ") + reason) : QVariant());
        if (c != lvcol::Status)  // the Status column's tooltip is set with its text
            item->setToolTip(c, failed ? reason : QString());
    }
}

void ConversionController::TogglePauseConversion()
{
    // Ignored unless a batch is really running, even when IsConverting is set.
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
    // The remaining-time text is refreshed now rather than on the next tick.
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
    // A progress value that arrived during the pause is shown on resume.
    if (!paused && heldBarValue_ >= 0) {
        ctx_.form.ProgressBar1->setValue(heldBarValue_);
        heldBarValue_ = -1;
    }
    const int row = batch_.currentRow();
    if (row < 0 || row >= rowCount())
        return;
    if (!runningText_.isNull()) {
        showRunning(row, runningText_);
    } else if (paused) {  // held before its job started: its text comes back on resume
        textBeforeHold_ = ctx_.form.lv->topLevelItem(row)->text(lvcol::Status);
        setRowStatus(row, StatusPaused);
    } else if (!textBeforeHold_.isNull()) {
        setRowStatus(row, textBeforeHold_);
        textBeforeHold_ = QString();
    }
}

void ConversionController::onHeldForSpace(int row, const QString& why)
{
    // The held row is the batch's current row, which showPaused reads itself.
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
    // endedCount() + 1 is the number of the job in progress: after one of five jobs has ended, it
    // reads as job 2 of 5.
    ctx_.form.ProgressBar1->setFormat(
        convert::RemainingText(estimate_.remainingSec(now), estimate_.endedCount() + 1, estimate_.total()));
}

void ConversionController::StartConversion()
{
    AppState& s = ctx_.state;
    if (RefusedWhileBusy(ctx_, {Busy::Playing, Busy::Converting}))
        return;
    // An empty list starts nothing and changes no state.
    if (rowCount() == 0)
        return;
    if (!transcoder::EncoderUsable(s.CurrentJob.EncoderPath)) {
        ctx_.prompt.error(transcoder::EncoderUnavailableText(s.CurrentJob.EncoderPath));
        return;
    }
    convert::JobSource* rows = ctx_.isDvdEdition() ? ctx_.dvdRows : ctx_.fileRows;
    if (!rows)
        return;
    // A transcoder stopped a moment ago may still be removing its output: let it finish first,
    // so it cannot take a file of this batch with it.
    batch_.waitForStopped();
    // Per-batch state is reset before the new batch can send any signal.
    s.CurrentJobIndex = 0;
    ctx_.form.ProgressBar1->show();
    s.IsConverting = true;
    heldBarValue_ = -1;
    runningText_ = textBeforeHold_ = QString();
    // The rows this batch will convert, with their lengths, for the remaining time.
    std::vector<qint64> lengths;
    jobOfRow_.assign(size_t(rowCount()), -1);
    for (int row = 0; row < rowCount(); ++row) {
        if (!rows->wanted(row))
            continue;
        jobOfRow_[size_t(row)] = int(lengths.size());
        // For three rows with rows 0 and 2 wanted, jobOfRow_ becomes {0, -1, 1} and lengths gets
        // two entries. A missing or negative duration counts as 0.
        lengths.push_back(row < s.SourceInfos.size() ? std::max(0, sources::ParseDurationText(s.SourceInfos[row].DurationText)) : 0);
    }
    estimate_.start(std::move(lengths), clock_.elapsed());
    ctx_.form.ProgressBar1->setTextVisible(true);
    showRemaining();
    remainingTimer_.start();
    if (ctx_.hints)
        ctx_.hints->ShowStatus(QString());  // the last batch's sum goes
    // Job settings are built per job through this callback, which can report why a job cannot be
    // set up.
    batch_.start(*rows, [this](QString* whyNot) { return CurrentJobSettings(ctx_, whyNot); });
}

void ConversionController::onJobStarted(int row, const intputrec& job)
{
    AppState& s = ctx_.state;
    s.CurrentJobIndex = row;
    s.CurrentJob = job;
    s.EncoderProcessHandle = batch_.process();
    // A new run of the row: the tooltip and colour of an earlier failure go.
    markFailed(row, false);
    if (row >= rowCount())
        return;
    // A job with no known length shows the bare converting text at once.
    if (job.DurationSec <= 0) {
        showRunning(row, StatusConverting);
    } else {
        // No progress yet: the row keeps its text until the first line, and a pause before it
        // reads "Paused" alone.
        runningText_ = QString();
        if (batch_.isPaused())
            showPaused(true);
    }
}

void ConversionController::ShowProgress(int row, int value)
{
    // While paused the bar holds still (a line the transcoder wrote just before counts later).
    if (batch_.isPaused())
        heldBarValue_ = value;
    else
        ctx_.form.ProgressBar1->setValue(value);
    showRunning(row, progress::ProgressText(value));
}

void ConversionController::onJobEnded(int row, convert::Outcome outcome, const QString& reason)
{
    if (jobOf(row) >= 0)
        estimate_.ended(jobOf(row), clock_.elapsed(), outcome == convert::Outcome::Finished);
    AppState& s = ctx_.state;
    s.EncoderProcessHandle = nullptr;
    switch (outcome) {
    case convert::Outcome::Finished: setRowStatus(row, StatusFinish); break;
    case convert::Outcome::Failed:
        setRowStatus(row, StatusFailed, reason);
        markFailed(row, true, reason);
        break;
    case convert::Outcome::Stopped: setRowStatus(row, StatusStop); break;
    }
    // CurrentJobIndex moves past the row whatever the outcome.
    s.CurrentJobIndex = row + 1;
    runningText_ = QString();
}

void ConversionController::onBatchEnded(bool stopped)
{
    AppState& s = ctx_.state;
    s.EncoderProcessHandle = nullptr;
    s.IsConverting = false;
    showPaused(false);
    remainingTimer_.stop();
    ctx_.form.ProgressBar1->hide();
    const QString sum = SummaryText(batch_.tally());
    if (ctx_.hints)
        ctx_.hints->ShowStatus(sum);
    // In the background (minimised, or behind another window): the desktop tells the user.
    if (ctx_.form.window && ctx_.form.window->isVisible() && !ctx_.form.window->isActiveWindow())
        shell::notify(paths::exeBaseName(s.ExeFileName), sum);
    // After a stop CurrentJobIndex is one past the row count, while after a full run it equals the
    // row count. Only a run to the end performs the finish action.
    if (stopped) {
        s.CurrentJobIndex = rowCount() + 1;
        return;
    }
    s.CurrentJobIndex = rowCount();
    PerformFinishAction();
}

void ConversionController::PerformFinishAction()
{
    // 1 opens the output folder, 2 powers off, and any other value does nothing.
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
    // State is cleared directly here, and this call does not run the finish action.
    batch_.shutdown();
    remainingTimer_.stop();
    ctx_.state.ConversionPaused = false;
    ctx_.state.EncoderProcessHandle = nullptr;
    ctx_.state.IsConverting = false;
}
