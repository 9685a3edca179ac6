/*
 * Ties a convert::Batch to the window. StartConversion checks its guards and starts the batch.
 * Each report the engine then sends (job start, progress, clock, job end, batch end) updates that
 * row's Status cell, ProgressBar1 and the AppState fields CurrentJobIndex, CurrentJob,
 * EncoderProcessHandle and IsConverting.
 */
#include "convert/ui/ConversionController.h"

#include "platform/Shell.h"
#include "ui/base/JobSettings.h"

#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

ConversionController::ConversionController(MainContext& ctx) : ctx_(ctx)
{
    // Timer2 drives the pre-roll; its ticks reach the batch through Timer2Timer.
    batch_.setPreRollTimer(ctx_.form.Timer2);
    connect(&batch_, &convert::Batch::jobStarted, this, &ConversionController::onJobStarted);
    connect(&batch_, &convert::Batch::jobProgressed, this, &ConversionController::ShowProgress);
    connect(&batch_, &convert::Batch::jobClock, this, [this](int row, qint64 seconds) {
        setRowStatus(row, StatusConverting + u' ' + progress::ClockText(seconds));
    });
    connect(&batch_, &convert::Batch::jobEnded, this, &ConversionController::onJobEnded);
    connect(&batch_, &convert::Batch::batchEnded, this, &ConversionController::onBatchEnded);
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
    // A row index outside the list, such as -1 or rowCount(), changes nothing.
    if (row < 0 || row >= rowCount())
        return;
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row);
    item->setText(lvcol::Status, text);
    // The tooltip is written only when it differs, so the frequent progress and clock updates
    // leave an unchanged tooltip alone.
    if (item->toolTip(lvcol::Status) != tooltip)
        item->setToolTip(lvcol::Status, tooltip);
}

void ConversionController::StartConversion()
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
    // A transcoder stopped a moment ago may still be removing its output: let it finish first,
    // so it cannot take a file of this batch with it.
    batch_.waitForStopped();
    s.CurrentJobIndex = 0;
    ctx_.form.ProgressBar1->show();
    s.IsConverting = true;
    // The engine gets a callback instead of settings read once here, so each job takes the
    // window's settings at its own start; `whyNot` is passed straight to CurrentJobSettings.
    batch_.start(*rows, [this](QString* whyNot) { return CurrentJobSettings(ctx_, whyNot); });
}

void ConversionController::onJobStarted(int row, const intputrec& job)
{
    AppState& s = ctx_.state;
    s.CurrentJobIndex = row;
    s.CurrentJob = job;
    s.EncoderProcessHandle = batch_.process();
    // A new run of the row: the tooltip of an earlier failure goes.
    if (row < rowCount())
        setRowStatus(row, job.DurationSec <= 0 ? StatusConverting : ctx_.form.lv->topLevelItem(row)->text(lvcol::Status));
}

void ConversionController::ShowProgress(int row, int value)
{
    ctx_.form.ProgressBar1->setValue(value);
    setRowStatus(row, progress::ProgressText(value));
}

void ConversionController::onJobEnded(int row, convert::Outcome outcome, const QString& reason)
{
    AppState& s = ctx_.state;
    s.EncoderProcessHandle = nullptr;
    switch (outcome) {
    case convert::Outcome::Finished: setRowStatus(row, StatusFinish); break;
    case convert::Outcome::Failed: setRowStatus(row, StatusFailed, reason); break;
    case convert::Outcome::Stopped: setRowStatus(row, StatusStop); break;
    }
    // After row 3 ends the index is 4, the next row, whatever the outcome.
    s.CurrentJobIndex = row + 1;
}

void ConversionController::onBatchEnded(bool stopped)
{
    AppState& s = ctx_.state;
    s.EncoderProcessHandle = nullptr;
    s.IsConverting = false;
    ctx_.form.ProgressBar1->hide();
    if (stopped) {
        // A stopped batch leaves the index one past rowCount(), e.g. 6 for 5 rows. A batch that
        // ran through ends at rowCount(), 5, and only that case runs the finish action.
        s.CurrentJobIndex = rowCount() + 1;
        return;
    }
    s.CurrentJobIndex = rowCount();
    PerformFinishAction();
}

void ConversionController::PerformFinishAction()
{
    switch (ctx_.state.FinishAction) {
    // Values follow AppState::FinishAction: 1 opens OutputFolder, 2 powers off, and anything else
    // does nothing.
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
    // The flags are cleared directly rather than through onBatchEnded, so ProgressBar1 is left as
    // it is and no finish action runs.
    batch_.shutdown();
    ctx_.state.EncoderProcessHandle = nullptr;
    ctx_.state.IsConverting = false;
}
