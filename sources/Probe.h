// The probe of one source: the transcoder's report ("Duration:", "bitrate:", "Video:" and
// "Audio:" lines) read into five texts, and the rules that turn those texts into a job-list
// record. Plain functions and one small parser; no process, no widget.
#pragma once

#include "core/SharedTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sources {

// What the parser has found so far; a text not found stays as it was (empty at the start).
struct ProbeResult {
    QString FrameSize;
    QString VideoKbps;
    QString AudioKbps;
    QString TotalKbps;
    QString DurationText;
    bool HasVideo = false;  // a "Video:" line was read
};

// Reads the transcoder's report chunk by chunk. Each chunk is taken up to its first NUL byte.
// Whenever the kept text holds a line end, the whole kept text is searched and then discarded up
// to and including its last line end (a CR followed by LF counts as one).
class ProbeParser {
public:
    void feed(const QByteArray& chunk);
    const ProbeResult& result() const { return result_; }
    // Text after the last line end, not parsed (the report ended without a line end).
    const QByteArray& pending() const { return buffer_; }

private:
    QByteArray buffer_;
    ProbeResult result_;
};

// One pass of the parser over a text that holds at least one line end (exposed for tables).
void ParseReport(const QString& text, ProbeResult& result);

// Whole seconds from "HH:MM:SS" (characters 1-2, 4-5, 7-8); 0 when any of them is not an integer.
int ParseDurationText(const QString& text);

// A row's full length in milliseconds from its DurationText; nullopt when the text gives none.
std::optional<qint64> FullLengthMs(const Toriginalinfo& row);

// What the Time column shows: the cut's length as "HH:MM:SS.mmm" for a row with a cut (empty
// when an open end meets an unknown length), else DurationText.
QString TimeColumnText(const Toriginalinfo& row);

// The Time column's tooltip of a row with a cut: the full length and the cut's ends; "" without.
QString TimeColumnTip(const Toriginalinfo& row);

// The length the row's size estimate counts, in milliseconds: the cut's, else the full length
// (0 when unknown).
qint64 EstimateLengthMs(const Toriginalinfo& row);

// The path in double quotes when it contains a space, otherwise unchanged.
QString QuoteIfSpaced(const QString& path);

// A decimal integer text (optional sign, digits only, 32 bits) as the program reads numbers.
std::optional<int> ToInt(const QString& text);
// The same within 64 bits.
std::optional<qint64> ToInt64(const QString& text);

// The row caption: the file name without its folder and without its extension.
QString CaptionOf(const QString& path);

// Rates above this (100 Gbit/s, beyond uncompressed 8K video) are no real file's: such a figure
// counts as absent, so that no sum or product of figures wraps.
inline constexpr qint64 MaxKbps = 100'000'000;
// Likewise a picture side above this.
inline constexpr qint64 MaxPictureSide = 65535;

// The record of a new row from a finished probe, with the missing values completed; nullopt
// when the total bitrate is not an integer (the file is not added). An absent video (audio) text
// becomes the total less the audio (video); a text that is present but not an integer, and a
// derivation that needs one or a usable total, gives "768" ("128"); an audio of 0 gives "128";
// an absent frame size "320x240". Figures beyond MaxKbps and MaxPictureSide count as absent.
std::optional<Toriginalinfo> CompleteProbe(const QString& path, ProbeResult probe);

} // namespace sources
