// Batch: the conversion engine. It owns the queue of one batch and the transcoder runs: it walks
// the rows of a JobSource from the top, passes over the rows that are not wanted, builds each
// job from the settings handed in at that moment, runs register.dat for it (one job at a time,
// or up to setMaxJobs() at once, each starting as a slot frees) and reports what happens as
// signals. The outputs of running jobs count as taken, so jobs side by side never share a name. It knows no widget and reads no shared state: the window
// and the command line drive the same engine.
//
// Progress follows the runner's rules: each "time=" value moves the bar position (0..10000) by
// the job's share of what is left above ProgressBase; before the first value of a job from a
// pre-rolling source (DVD) the pre-roll timer adds one unit to ProgressBase per tick. A job whose
// length is unknown reports the converted time instead.
//
// Each job ends once, as finished, failed (with the reason for the user) or stopped; the batch
// ends once, completed (every row had its turn and no job runs) or stopped. A stop sends SIGTERM
// to every running transcoder, which removes its partial output, and SIGKILL to its process group
// after a grace period: no transcoder outlives a stop, nor the engine. A pause stops every
// running transcoder's process group where it is and holds the queue until it resumes.
//
// Before each job, and every few seconds while jobs run, the output folder's free space is
// checked (FreeSpace), counting what the running jobs are still to write: short of it, the batch
// pauses, starts nothing and says why. Then, as the runner asks (SpaceWait): the user's resume
// lets the jobs go on as they are (a job fails, its partial output removed, if the disk fills)
// and the next job is checked again; or the batch checks again every few seconds and goes on by
// itself once there is room; or no job waits and the one short of space fails.
#pragma once

#include "convert/FreeSpace.h"
#include "convert/Job.h"
#include "convert/Progress.h"
#include "transcoder/Run.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace convert {

enum class Outcome { Finished, Failed, Stopped };

// What a batch short of free space does.
enum class SpaceWait {
    UntilResumed,  // holds until resume() (the window: the user frees space, then resumes)
    UntilFree,     // holds and goes on by itself once there is room (nobody to press Resume)
    Never,         // a job short of space fails; running jobs go on
};

// The settings for the job about to start; nullopt and `whyNot` when there are none (the output
// folder cannot be made): that job then fails and the batch goes on.
using SettingsSource = std::function<std::optional<JobSettings>(QString* whyNot)>;

// How the rows of a batch fared so far.
struct Tally {
    int finished = 0;
    int failed = 0;
    int stopped = 0;
    int skipped = 0;  // not wanted
};

class Batch : public QObject {
    Q_OBJECT
public:
    explicit Batch(QObject* parent = nullptr);
    // Like shutdown(): nothing of ours keeps running.
    ~Batch() override;

    // The pre-roll timer (the window's Timer2); by default the engine's own 1000 ms timer.
    void setPreRollTimer(QTimer* timer);
    // Time a stopped transcoder gets to end itself before its group is killed.
    void setStopGraceMs(int ms) { stopGraceMs_ = ms; }
    static constexpr int DefaultStopGraceMs = 3000;
    // How many jobs run at once (at least 1; the window keeps 1). Takes effect as slots free.
    void setMaxJobs(int n) { maxJobs_ = std::max(1, n); }
    int maxJobs() const { return maxJobs_; }
    // The free space rule and how often it is checked while a job runs.
    FreeSpace& freeSpace() { return space_; }
    void setSpaceCheckMs(int ms) { spaceTimer_.setInterval(ms); }
    int spaceCheckMs() const { return spaceTimer_.interval(); }
    static constexpr int DefaultSpaceCheckMs = 3000;
    void setSpaceWait(SpaceWait wait) { spaceWait_ = wait; }

    // Starts a batch over the rows of `rows` from row 0 (the rows and the settings source must
    // outlive it). False, and nothing happens, while a batch runs. A batch whose rows are all
    // passed over ends before this returns.
    bool start(JobSource& rows, SettingsSource settings);
    // Ends the batch at once: every running job ends as stopped, then the batch. Nothing when no
    // batch runs.
    void stop();
    // Ends any batch without reporting it and waits until no transcoder of ours is left (the
    // program closing).
    void shutdown();
    // Waits up to the grace period for stopped transcoders to end (they may still be removing
    // their output), killing what is left.
    void waitForStopped();
    // Holds the batch: every running transcoder holds its ffmpeg (transcoder::Run::pause), the
    // pre-roll holds, and no job starts until resume(). A stop ends a paused batch as any other.
    void pause();
    void resume();

    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    // Paused by the engine for want of free space (until resume()).
    bool isHeldForSpace() const { return heldForSpace_; }
    // The row whose job runs or is being started (the first of them when several run); -1
    // between batches.
    int currentRow() const { return jobs_.empty() ? -1 : jobs_.front()->row; }
    // The rows whose jobs run or are being started, in the order they started.
    QList<int> runningRows() const;
    int progressBase() const { return progressBase_; }
    const Tally& tally() const { return tally_; }
    // The running transcoder's process (the first job's), or null.
    QProcess* process() const;
    // The command line of the last job started, as text (logs and tests).
    const QString& lastCommandLine() const { return lastCommandLine_; }

    // One tick of the pre-roll timer: ProgressBase grows by one unit and is shown.
    void preRollTick();

signals:
    void jobStarted(int row, const intputrec& job);
    // The bar position for the row's job (ProgressBase included), 0..10000.
    void jobProgressed(int row, int position);
    // The converted time of a job whose length is unknown.
    void jobClock(int row, qint64 seconds);
    // Every time the transcoder reports for a job, in seconds converted (known length or not).
    void jobTimed(int row, qint64 seconds);
    // The batch paused by itself: the output folder is short of free space (`why`, for the user).
    void heldForSpace(int row, const QString& why);
    // There is room again and the held batch goes on by itself (SpaceWait::UntilFree).
    void spaceReturned();
    // `reason` is set for a failure: why, for the user.
    void jobEnded(int row, convert::Outcome outcome, const QString& reason);
    void batchEnded(bool stopped);

private:
    // The job of a row, from its build to the end of its run.
    struct Job {
        int row = -1;
        quint64 id = 0;
        qint32 durationSec = 0;
        QString inputPath;
        QString outputPath;
        std::unique_ptr<transcoder::Run> run;  // null while building, and for a job that failed before its run
        progress::ProgressFeed feed;
        QString outputFolder;
        qint64 estimatedBytes = 0;
        bool noSpace = false;          // the transcoder said the disk is full
        QByteArray outputTail;         // the end of its output so far, for a phrase cut between chunks
        std::optional<intputrec> held; // built, waiting for free space
        bool spaceWaived = false;      // the user resumed it short of space
        bool audioOnly = false;        // the profile keeps no video ("-vn")
        bool noStream = false;         // ffmpeg found no stream the profile keeps
    };

    void next();
    void startJob(int row);
    void runJob(Job& j, const intputrec& job);
    void failLater(const Job& j, const QString& reason);
    Job* jobOf(quint64 id) const;
    void onOutput(quint64 id, const QByteArray& chunk);
    void onEnded(quint64 id, const transcoder::Ending& ending);
    void endJob(quint64 id, Outcome outcome, const QString& reason);
    void endBatch(bool stopped);
    void showProgress(int row, int value);
    void stopPreRoll();
    // Pauses for want of space when the running (or held) job is short of it; true when it did.
    bool holdIfShortOfSpace(Job& j);
    // Why the jobs writing where `j` writes are short of space, counting what each is still to
    // write; nullopt while there is room.
    std::optional<QString> shortageFor(const Job& j) const;
    void checkSpace();
    void resumeJobs(bool waive);
    void release(std::unique_ptr<transcoder::Run> run);
    // The job's run stops; it joins stopping_ until it has ended.
    void stopRun(Job& j);

    JobSource* rows_ = nullptr;
    SettingsSource settings_;
    bool running_ = false;
    bool paused_ = false;
    bool nextWaits_ = false;       // a job ended while paused: the next starts on resume
    bool preRollWaits_ = false;    // the pre-roll ran when the batch was paused
    int nextRow_ = 0;
    int progressBase_ = 0;
    int stopGraceMs_ = DefaultStopGraceMs;
    int maxJobs_ = 1;
    quint64 nextId_ = 1;
    quint64 batchId_ = 0;
    Tally tally_;
    std::vector<std::unique_ptr<Job>> jobs_;  // running or being started, in start order
    std::vector<std::unique_ptr<transcoder::Run>> stopping_;  // stopped, still ending
    QPointer<QTimer> preRoll_;
    QString lastCommandLine_;
    FreeSpace space_;
    QTimer spaceTimer_;
    bool heldForSpace_ = false;
    SpaceWait spaceWait_ = SpaceWait::UntilResumed;
};

} // namespace convert
