// One run of videoconverter-cli: the profile and boxes chosen as a first start of the window
// would choose them, the inputs probed (files, folders as "Add Folder" walks them, or a DVD
// listed as the DVD edition lists it), then the jobs run by the engine the window uses
// (convert::Batch, up to --jobs at once) or, with --dry-run, printed as shell command lines.
// SIGINT and SIGTERM stop everything at once: every running job ends, its transcoder and
// ffmpeg with it, and no partial output stays. Ctrl+Z (SIGTSTP) holds every transcoder before
// the program stops; the continue takes them up again.
#pragma once

#include "cli/Options.h"
#include "cli/Report.h"
#include "convert/Batch.h"
#include "convert/BatchEstimate.h"
#include "convert/SourceProbe.h"
#include "dvd/DvdListing.h"
#include "profiles/ProfileChoices.h"

#include <QElapsedTimer>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace cli {

// Exit statuses.
enum Status { Ok = 0, SomeFailed = 1, Usage = 2, Interrupted = 130, Terminated = 143 };

// The rows of a command line's batch: files with their probe records, or DVD rows.
class Rows : public convert::JobSource {
public:
    struct Row {
        Toriginalinfo source;
        QString caption;
        QString input;                        // the file, or the row's caption for a DVD row
        std::optional<dvd::TConvertInfo> dvd;
    };
    std::vector<Row> rows;

    int rowCount() const override { return int(rows.size()); }
    bool wanted(int) const override { return true; }
    std::optional<intputrec> jobFor(int row, const convert::JobSettings& settings, QString* whyNot) override;
    bool preRolls() const override { return !rows.empty() && rows.front().dvd.has_value(); }
};

class Converter : public QObject {
    Q_OBJECT
public:
    Converter(Options options, QString programDir);
    ~Converter() override;

    // Does everything asked and returns the exit status.
    int run();

    // SIGINT, SIGTERM and SIGTSTP reach the event loop through a pipe (call once, before run()).
    static bool catchSignals();

private:
    int usage(const QString& error);
    bool chooseProfile(QString* error);
    void addFile(const QString& path);
    void addInputs();
    int listDvd();
    bool pickDvdRows(QString* error);
    int dryRun();
    int convert();
    void onSignal();
    void showBatch();
    int status() const;
    int stoppedEarly();
    void suspend();

    Options o_;
    QString programDir_;
    QString encoder_;
    Report report_;
    optionlists::ProfileChoices choices_;
    convert::JobSettings settings_;
    Rows rows_;
    dvd::DvdList dvdList_;
    int notAdded_ = 0;
    int signal_ = 0;  // the signal that stopped us, 0 while none came

    convert::SourceProbe probe_;
    std::unique_ptr<convert::Batch> batch_;
    convert::BatchEstimate estimate_;
    QElapsedTimer clock_;
    std::vector<double> done_;     // converted seconds per row
    std::vector<bool> started_;    // per row: its transcoder started
    int stoppedRunning_ = 0;
    QSocketNotifier* signals_ = nullptr;
};

} // namespace cli
