/*
 * Tracks how much of each row in a batch has been converted and turns that into a remaining-time
 * estimate. start resets everything from the row lengths, progress and ended update one row's
 * converted seconds, and pause and resume keep paused wall time out of the active clock.
 * remainingSec divides the source seconds still to convert by the rate seen so far.
 * shownRemainingSec smooths that figure into a countdown, using shown_ and shownAtActiveMs_. start
 * must come first: the other calls index the rows it creates and ignore any index outside them.
 */
#include "convert/BatchEstimate.h"

#include "convert/Progress.h"

#include <algorithm>

namespace convert {

void BatchEstimate::start(std::vector<qint64> lengthsSec, qint64 nowMs)
{
    jobs_.clear();
    double known = 0;
    int knownCount = 0;
    for (qint64 length : lengthsSec) {
        // A negative length is stored as 0, i.e. unknown, and stays out of the average.
        jobs_.push_back(Row{double(std::max<qint64>(length, 0)), 0, false});
        if (length > 0) {
            known += double(length);
            ++knownCount;
        }
    }
    // Lengths {60, 0, 120} give an average of 90. With no known length it stays 0, and
    // remainingSec then gives nullopt while any unknown row is unended.
    knownAverageSec_ = knownCount ? known / knownCount : 0;
    endedCount_ = 0;
    startMs_ = nowMs;
    pausedMs_ = 0;
    pausedSince_ = -1;
    // With nothing shown yet, the next shownRemainingSec takes the raw figure unsmoothed.
    shown_.reset();
    shownAtActiveMs_ = 0;
}

void BatchEstimate::progress(int job, double doneSec, qint64)
{
    // Reports for an ended row are dropped, so a late report cannot reopen it.
    if (job < 0 || job >= total() || jobs_[job].ended)
        return;
    Row& row = jobs_[job];
    // A length the probe did not know, or got wrong, grows with what has been converted.
    row.doneSec = std::max(0.0, doneSec);
    if (row.lengthSec > 0 && row.doneSec > row.lengthSec)
        row.lengthSec = row.doneSec;
}

void BatchEstimate::ended(int job, qint64, bool converted)
{
    if (job < 0 || job >= total() || jobs_[job].ended)
        return;
    Row& row = jobs_[job];
    if (converted)
        row.doneSec = std::max(row.doneSec, lengthOf(row));
    row.ended = true;
    ++endedCount_;
}

void BatchEstimate::pause(qint64 nowMs)
{
    // A second pause keeps the first pause's start.
    if (pausedSince_ < 0)
        pausedSince_ = nowMs;
}

void BatchEstimate::resume(qint64 nowMs)
{
    if (pausedSince_ < 0)
        return;
    // Clamped so a clock that went back adds no negative pause.
    pausedMs_ += std::max<qint64>(0, nowMs - pausedSince_);
    pausedSince_ = -1;
}

qint64 BatchEstimate::activeMs(qint64 nowMs) const
{
    // While paused, the active clock stands still at the pause's start.
    const qint64 until = pausedSince_ >= 0 ? pausedSince_ : nowMs;
    return std::max<qint64>(0, until - startMs_ - pausedMs_);
}

double BatchEstimate::lengthOf(const Row& row) const
{
    return row.lengthSec > 0 ? row.lengthSec : std::max(knownAverageSec_, row.doneSec);
}

std::optional<qint64> BatchEstimate::remainingSec(qint64 nowMs) const
{
    double converted = 0;
    double left = 0;
    for (const Row& row : jobs_) {
        converted += row.doneSec;
        if (row.ended)
            continue;
        if (row.lengthSec <= 0 && knownAverageSec_ <= 0)
            return std::nullopt;  // nothing tells how long it is
        left += std::max(0.0, lengthOf(row) - row.doneSec);
    }
    // An empty batch has nothing to estimate. A batch with nothing left reads 0 even before the
    // minimum rate is reached.
    if (left <= 0)
        return jobs_.empty() ? std::nullopt : std::optional<qint64>(0);
    const qint64 active = activeMs(nowMs);
    if (active < MinActiveMs || converted < MinConvertedSec)
        return std::nullopt;
    // For example, 30 s converted in 10000 ms of active time gives a rate of 3. With 90 s left,
    // that is 30 s, rounded half up.
    const double rate = converted * 1000.0 / double(active);  // source seconds per second
    return qint64(left / rate + 0.5);
}

QString RemainingText(std::optional<qint64> seconds, int current, int total)
{
    if (!seconds)
        return QStringLiteral("Remaining: estimating");
    return QStringLiteral("Remaining about %1 (%2 of %3)")
        .arg(progress::ClockText(*seconds))
        .arg(std::clamp(current, 1, std::max(total, 1)))
        .arg(total);
}

std::optional<qint64> BatchEstimate::shownRemainingSec(qint64 nowMs)
{
    const std::optional<qint64> raw = remainingSec(nowMs);
    // Once a value has been shown, a missing reading still lets the clock count it down below.
    if (!raw) {
        if (!shown_)
            return std::nullopt;
    }
    const qint64 active = activeMs(nowMs);
    if (!shown_) {
        // Only reached with a reading, because the case with neither a reading nor a shown value
        // returned above.
        shown_ = double(*raw);
    } else {
        // The active seconds since the last shown value, so paused time does not count it down.
        const double dt = double(std::max<qint64>(0, active - shownAtActiveMs_)) / 1000.0;
        const double expected = std::max(0.0, *shown_ - dt);
        if (raw) {
            // With expected 100 and dt 1, the limit is 11. A reading of 300 shows 111, and a
            // reading of 50 shows 89.
            const double limit = (MaxShownChangePerSec * expected + 1.0) * dt;
            shown_ = std::max(0.0, expected + std::clamp(double(*raw) - expected, -limit, limit));
        } else {
            shown_ = expected;  // no new reading: the clock alone counts
        }
    }
    shownAtActiveMs_ = active;
    if (raw && *raw == 0)
        shown_ = 0.0;  // nothing is left: no lag
    return qint64(*shown_ + 0.5);
}

} // namespace convert
