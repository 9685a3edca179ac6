// What videoconverter-cli tells while it works, in one of three forms: on a terminal a block of
// lines (one per running job, one for the batch) redrawn in place; plain lines when standard
// output is a file or a pipe; or one JSON event per line for scripts. Failures and inputs that
// could not be added are also named on standard error, whatever the form.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QString>

#include <cstdio>
#include <optional>

namespace cli {

class Report {
public:
    enum class Form { Terminal, Lines, Json };

    Report(Form form, std::FILE* out, std::FILE* err);

    // An input that is not converted (unreadable, not a video the probe could read).
    void notAdded(const QString& input, const QString& reason);
    // A note on standard error (refused DVD title sets and the like).
    void warn(const QString& text);
    // The name a job goes by until it starts: "[2/5] input".
    void named(int job, int jobs, const QString& input);
    // Job `job` (1-based) of `jobs` started.
    void started(int job, int jobs, const QString& input, const QString& output);
    // How far a job got: `percent` (nullopt when its length is unknown), its converted seconds.
    void progressed(int job, std::optional<double> percent, qint64 seconds);
    // The whole batch: its percentage and the remaining time as text and (nullopt: estimating)
    // seconds.
    void batch(double percent, const QString& remainingText, std::optional<qint64> remainingSec);
    // The batch holds for want of free space (`why`), checking again every `checkSeconds`; and
    // goes on again.
    void held(int job, const QString& why, int checkSeconds);
    void resumed();
    enum class End { Finished, Failed, Stopped };
    void ended(int job, End end, const QString& reason);
    // Every job is counted once: finished, failed, stopped while it ran, or never started.
    struct Summary {
        int finished = 0, failed = 0, stopped = 0, notStarted = 0, notAdded = 0;
    };
    void done(const Summary& summary, int exitCode);

    // Redraws the terminal block now if anything changed since.
    void flush();
    // Takes the terminal block off the screen (the program is about to stop); the next flush()
    // draws it again.
    void suspend();

private:
    struct Live {
        QString name;
        QString state;
    };
    void json(const QByteArray& raw);
    void line(const QString& text);
    void redraw(bool force);
    void clearBlock();
    int width() const;

    Form form_;
    std::FILE* out_;
    std::FILE* err_;
    QMap<int, Live> live_;          // running jobs, by number
    QMap<int, QString> names_;
    QMap<int, std::pair<QString, qint64>> outputs_;  // per started job: its output, when it started
    QElapsedTimer clock_;
    QMap<int, int> lastTenth_;      // plain lines: the last tenth of a job's progress told
    int jobs_ = 0;
    QString batchLine_;
    int batchTenth_ = -1;
    QByteArray batchJson_;             // the last batch event sent
    QMap<int, qint64> lastSeconds_; // JSON: the last time told per job
    int drawn_ = 0;                 // lines of the block on screen
    bool dirty_ = false;
    QElapsedTimer sinceDraw_;
};

// The form for an output: JSON when asked, the redrawn block on a terminal, else plain lines.
Report::Form FormFor(bool json, int fd);

} // namespace cli
