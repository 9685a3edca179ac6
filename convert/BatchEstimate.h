// BatchEstimate: the whole batch's remaining time, from the rate at which the batch has converted
// media so far (seconds of source per second of wall time, paused time not counted) applied to
// the media still to convert. Rows of unknown length count as the average of the known ones.
// Several jobs may run at once: each reports its own converted seconds.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace convert {

class BatchEstimate {
public:
    // Below these the rate says too little: "estimating".
    static constexpr qint64 MinActiveMs = 1000;
    static constexpr double MinConvertedSec = 1.0;

    // A batch starts with the lengths (seconds, 0 = unknown) of the rows it will convert, in order.
    void start(std::vector<qint64> lengthsSec, qint64 nowMs);
    // Job `job` (an index into the lengths) has converted `doneSec` of its source.
    void progress(int job, double doneSec, qint64 nowMs);
    // The job ended; `converted` (it finished) counts its whole length as done, otherwise what it
    // reported. Either way nothing of it remains.
    void ended(int job, qint64 nowMs, bool converted = true);
    void pause(qint64 nowMs);
    void resume(qint64 nowMs);

    // Seconds left, or nullopt while too little progress has been seen.
    std::optional<qint64> remainingSec(qint64 nowMs) const;
    // The same for a reader: it counts down with the clock and follows remainingSec by at most
    // a tenth (and a second) of itself per second of conversion, so a longer row starting (its
    // first seconds convert nothing yet) does not make it jump several-fold.
    std::optional<qint64> shownRemainingSec(qint64 nowMs);
    static constexpr double MaxShownChangePerSec = 0.1;
    int endedCount() const { return endedCount_; }
    int total() const { return int(jobs_.size()); }
    bool isPaused() const { return pausedSince_ >= 0; }

private:
    struct Row {
        double lengthSec = 0;  // 0 while unknown
        double doneSec = 0;
        bool ended = false;
    };
    qint64 activeMs(qint64 nowMs) const;
    double lengthOf(const Row& row) const;

    std::vector<Row> jobs_;
    double knownAverageSec_ = 0;
    int endedCount_ = 0;
    qint64 startMs_ = 0;
    qint64 pausedMs_ = 0;
    qint64 pausedSince_ = -1;
    std::optional<double> shown_;  // the last value shown
    qint64 shownAtActiveMs_ = 0;
};

// "Remaining about 00:12:30 (2 of 5)", or "Remaining: estimating" without a value; `current` is
// the 1-based number of the job being converted.
QString RemainingText(std::optional<qint64> seconds, int current, int total);

} // namespace convert
