// ConversionController: the window's side of the conversion engine (convert::Batch). It holds
// the convert, stop and pause commands with their guards, hands the engine the rows (the file
// list or, in the DVD editions, the DVD list) and the window's settings as each job starts, and
// shows the engine's reports: the Status column ("Finish", "Stop", "Failed" in its own colour
// with the reason as tooltip and accessible description, percentages, "Paused"), ProgressBar1,
// the Pause object's state, the shared state of a conversion, a hold for want of disk space in
// the hint line, the batch's remaining time in the bar's text, and at the end the batch's sum in the hint line (and as a desktop notification
// when the window is not active) and the finish action once the batch has gone through its rows.
// A paused batch is still converting: every guard refuses as during a conversion.
//
// Each row keeps where its conversion stands (lvrole::State), so a failed row can be converted
// again without re-adding it and the job list can be saved and given back after a crash. Several
// rows may convert at once (AppState::JobsAtOnce): each shows its own percentage and the bar
// follows the whole batch; DVD rows read one disc, so an optical disc converts one row at a time.
#pragma once

#include "convert/Batch.h"
#include "convert/BatchEstimate.h"
#include "convert/JobList.h"
#include "ui/base/MainContext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class ConversionController : public QObject, public ConversionPort {
    Q_OBJECT
public:
    explicit ConversionController(MainContext& ctx);
    ~ConversionController() override;

    // Converts every row but those a restore gave back as converted.
    void StartConversion() override;
    void RetryFailed() override;
    void RetryRows(const QList<int>& rows) override;
    void StopConversion() override;
    void TogglePauseConversion() override;
    void Shutdown() override;

    // Moves ProgressBar1 and the row's percentage to a bar position.
    void ShowProgress(int row, int value);
    // The pre-roll tick of Timer2: ProgressBase creeps by one unit.
    void Timer2Timer() { batch_.preRollTick(); }
    // The finish action after the last job (open the output folder, power off, or nothing).
    void PerformFinishAction();

    int ProgressBase() const { return batch_.progressBase(); }
    // Command line of the last job started (the text form, for logs and tests).
    const QString& LastCommandLine() const { return batch_.lastCommandLine(); }
    convert::Batch& batch() { return batch_; }

    static constexpr int StopGraceMs = convert::Batch::StopGraceMs;

    static inline const QString StatusFinish = QStringLiteral("Finish");
    static inline const QString StatusStop = QStringLiteral("Stop");
    static inline const QString StatusFailed = QStringLiteral("Failed");
    static inline const QString StatusConverting = QStringLiteral("Converting");
    static inline const QString StatusPaused = QStringLiteral("Paused");

    // "4 converted, 1 failed, 0 stopped".
    static QString SummaryText(const convert::Tally& tally);

    // Where a row's conversion stands (Waiting for a row no batch took yet).
    joblist::RowState RowState(int row) const;
    // Shows a row as a restore gives it back: its status text, colour and tooltip; a row given
    // back as converted is passed over by the next Convert.
    void ShowRestoredRow(int row, const joblist::Row& saved);
    // How many jobs the next batch runs at once: the setting, but one for a DVD on an optical disc.
    int JobsForBatch() const;

signals:
    // A batch started or ended: the job list's saved form changes with it.
    void batchRunningChanged();

private:
    // Converts the rows of the list for which `take` is true (and that the list wants); a retry
    // with no such row does nothing.
    void startBatch(const std::function<bool(int row)>& take, bool retry);
    void setRowState(int row, joblist::RowState state, const QString& output = QString());
    void onJobStarted(int row, const intputrec& job);
    void onJobEnded(int row, convert::Outcome outcome, const QString& reason);
    void onBatchEnded(bool stopped);
    void setRowStatus(int row, const QString& text, const QString& tooltip = QString());
    // A running row's progress text; while paused it reads "Paused" with the progress kept.
    void showRunning(int row, const QString& text);
    // The bar: the running job's position, or with several at once the whole batch's.
    void showBar();
    // Marks a row failed (its colour, tooltip and accessible description) or clears the mark.
    void markFailed(int row, bool failed, const QString& reason = QString());
    // The Pause object, the menu item and the running row after a pause or resume.
    void showPaused(bool paused);
    void onHeldForSpace(int row, const QString& why);
    // The batch's remaining time in ProgressBar1's text (once a second while converting).
    void showRemaining();
    int jobOf(int row) const;
    int rowCount() const;

    // The rows a batch takes: those of the list it wants, and of them the ones picked.
    class PickedRows : public convert::JobSource {
    public:
        convert::JobSource* rows = nullptr;
        std::vector<bool> picked;
        int rowCount() const override { return rows->rowCount(); }
        bool wanted(int row) const override
        {
            return row >= 0 && row < int(picked.size()) && picked[size_t(row)] && rows->wanted(row);
        }
        std::optional<intputrec> jobFor(int row, const convert::JobSettings& s, QString* whyNot) override
        {
            return rows->jobFor(row, s, whyNot);
        }
        bool preRolls() const override { return rows->preRolls(); }
    };

    MainContext& ctx_;
    convert::Batch batch_;
    PickedRows picked_;
    QHash<int, QString> runningText_;   // each running row's last progress text
    QHash<int, int> position_;          // each running row's bar position
    QHash<int, QString> outputOf_;      // each running row's output file
    int heldBarValue_ = -1; // a bar position reported while paused, shown on resume
    QHash<int, QString> textBeforeHold_; // the Status of a row held before its job started
    convert::BatchEstimate estimate_;
    std::vector<int> jobOfRow_;  // the estimate's job index of each row, -1 for rows passed over
    QElapsedTimer clock_;
    QTimer remainingTimer_;
};
