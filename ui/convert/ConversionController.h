// ConversionController: the window's side of the conversion engine (convert::Batch). It holds
// the convert, stop and pause commands with their guards, hands the engine the rows (the file
// list or, in the DVD editions, the DVD list) and the window's settings as each job starts, and
// shows the engine's reports: the Status column ("Finish", "Stop", "Failed" in its own colour
// with the reason as tooltip and accessible description, percentages, "Paused"), ProgressBar1,
// the Pause object's state, the shared state of a conversion, a hold for want of disk space in
// the hint line, the batch's remaining time in the bar's text, and at the end the batch's sum in the hint line (and as a desktop notification
// when the window is not active) and the finish action once the batch has gone through its rows.
// A paused batch is still converting: every guard refuses as during a conversion.
#pragma once

#include "convert/Batch.h"
#include "convert/BatchEstimate.h"
#include "ui/base/MainContext.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

class ConversionController : public QObject, public ConversionPort {
    Q_OBJECT
public:
    explicit ConversionController(MainContext& ctx);
    ~ConversionController() override;

    void StartConversion() override;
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
    // "Paused (3 of 4)": the bar's text while a batch is paused.
    static QString PausedText(int current, int total);
    // The bar's value text for assistive technology: "45%, Remaining about 00:00:54 (3 of 4)".
    static QString ValueText(int barValue, const QString& barText);

private:
    void onJobStarted(int row, const intputrec& job);
    void onJobEnded(int row, convert::Outcome outcome, const QString& reason);
    void onBatchEnded(bool stopped);
    void setRowStatus(int row, const QString& text, const QString& tooltip = QString());
    // A running row's progress text; while paused it reads "Paused" with the progress kept.
    void showRunning(int row, const QString& text);
    // Marks a row failed (its colour, tooltip and accessible description) or clears the mark.
    void markFailed(int row, bool failed, const QString& reason = QString());
    // The Pause object, the menu item and the running row after a pause or resume.
    void showPaused(bool paused);
    void onHeldForSpace(int row, const QString& why);
    // The batch's remaining time in ProgressBar1's text (once a second while converting), or
    // "Paused"; the bar's accessible value text with it.
    void showRemaining();
    void showValueText();
    // The end summary for assistive technology: the status object takes it as its name.
    void announce(const QString& text);
    // The list changed after a batch: its summary no longer describes the list.
    void listChanged();
    int jobOf(int row) const;
    int rowCount() const;

    MainContext& ctx_;
    convert::Batch batch_;
    QString runningText_;   // the running row's last progress text
    int heldBarValue_ = -1; // a bar position reported while paused, shown on resume
    QString textBeforeHold_; // the Status of a row held before its job started
    convert::BatchEstimate estimate_;
    std::vector<int> jobOfRow_;  // the estimate's job index of each row, -1 for rows passed over
    QElapsedTimer clock_;
    QTimer remainingTimer_;
    QWidget* batchStatus_ = nullptr;  // the status object a screen reader hears the summary from
    bool summaryShown_ = false;
};
