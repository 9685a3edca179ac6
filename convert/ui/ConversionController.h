// ConversionController: the window's side of the conversion engine (convert::Batch). It holds
// the convert and stop commands with their guards, hands the engine the rows (the file list or,
// in the DVD editions, the DVD list) and the window's settings as each job starts, and shows the
// engine's reports: the Status column ("Finish", "Stop", "Failed" with the reason as tooltip,
// percentages), ProgressBar1, the shared state of a conversion, and the finish action once the
// batch has gone through its rows.
#pragma once

#include "convert/Batch.h"
#include "ui/base/MainContext.h"

#include <QObject>

class ConversionController : public QObject, public ConversionPort {
    Q_OBJECT
public:
    explicit ConversionController(MainContext& ctx);
    ~ConversionController() override;

    void StartConversion() override;
    void StopConversion() override;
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

    static constexpr int StopGraceMs = convert::Batch::DefaultStopGraceMs;

    static inline const QString StatusFinish = QStringLiteral("Finish");
    static inline const QString StatusStop = QStringLiteral("Stop");
    static inline const QString StatusFailed = QStringLiteral("Failed");
    static inline const QString StatusConverting = QStringLiteral("Converting");

private:
    void onJobStarted(int row, const intputrec& job);
    void onJobEnded(int row, convert::Outcome outcome, const QString& reason);
    void onBatchEnded(bool stopped);
    void setRowStatus(int row, const QString& text, const QString& tooltip = QString());
    int rowCount() const;

    MainContext& ctx_;
    convert::Batch batch_;
};
