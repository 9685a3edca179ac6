// Progress of a running job from the transcoder's output: the "time=" seconds of its progress
// lines (read by transcoder/Lines.h), the bar position (0..10000, one unit = 0.01 %) and the
// row's percentage text.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace progress {

// seconds x (10000 - base) / duration with a 64-bit product, rounded to the nearest integer
// (halves to even). The caller makes sure durationSec is above 0.
int ProgressUnits(qint64 seconds, int progressBase, qint32 durationSec);

// The row's text for a bar position: 523 gives "05.23%", 10000 gives "100.00%".
QString ProgressText(int value);

// "HH:MM:SS" of whole seconds (the converted time of a job whose length is unknown).
QString ClockText(qint64 seconds);

// The runner's reader: takes the output chunk by chunk (each up to its first NUL byte) and
// consumes it line by line (CR or LF; CR LF counts as one).
class ProgressFeed {
public:
    // Seconds of the first progress line still held, when at least one line end arrived and the
    // value is not 0; nullopt otherwise.
    std::optional<qint64> feed(const QByteArray& chunk);

private:
    QByteArray buffer_;
};

} // namespace progress
