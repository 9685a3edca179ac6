// The lines register.dat prints and the program reads, in standard C++.
//
// Progress (conversions, standard output, each line ending in CR):
//   "frame=  N fps= F q=Q size=   NkB time=S.cc bitrate=R speed=X"
// with S whole seconds and cc hundredths. The program reads the whole seconds after the first
// "time=" of its held text. The probe's report ("Duration:", "bitrate:", "Video:", "Audio:"
// lines ending in CR LF) is written by tools/register/ProbeReport and read by sources/Probe.
//
// Messages: everything else the transcoder prints (ffmpeg's messages and its own
// "register.dat: ..." lines). When a run fails, the last message that reads as an error says
// why, in the transcoder's words.
#pragma once

#include <string>
#include <string_view>

namespace transcoder {

// The figures of one progress line; texts are printed as they are ("N/A" when unknown).
struct ProgressFigures {
    std::string frame = "0";
    std::string fps = "0";
    std::string q = "0.0";
    long long sizeKb = 0;
    long long outTimeUs = 0;  // below 0 prints as 0
    std::string bitrate = "N/A";
    std::string speed = "N/A";
};

// One progress line, ending in CR.
std::string FormatProgressLine(const ProgressFigures& figures);

// Whole seconds after the first "time=" when "bitrate=" follows it: up to the "." before
// "bitrate=", or the digits up to the first non-digit when no "." comes first. 0 when there is no
// such line, the text is not an integer, or the value is above 100000.
long long ParseProgressSeconds(std::string_view text);

// True for a progress line (it holds "time=").
bool IsProgressLine(std::string_view line);

// A message line as the user may read it: control characters become blanks, runs of blanks one
// blank, no blanks at either end.
std::string CleanLine(std::string_view line);

// True when a cleaned line reports a failure in the transcoder's or ffmpeg's words. Progress
// lines, the report and banner lines ("Input #0", "Stream #0:0", "Duration:", metadata) and the
// closing "Conversion failed!" (which says no more than the exit code) are not.
bool IsErrorLine(std::string_view line);

// The space the output's file system had left when a write failed for want of room, as the
// transcoder's last line tells it (" (N bytes free when the write failed)"): measured before
// the partial output is removed, so it says what the failure met.
std::string FreeWhenFailedNote(long long bytes);
// The figure of that note in a line; -1 when the line has none.
long long ParseFreeWhenFailed(std::string_view line);

// The line without a mention of `path`: a leading "PATH: " or "file:PATH: " goes, and any other
// mention becomes the path's file name.
std::string WithoutPath(std::string_view line, std::string_view path);

// Follows a run's output, chunk by chunk (any split, CR or LF line ends, NUL bytes included),
// keeping the last error line.
class ErrorLines {
public:
    void feed(std::string_view chunk);
    // The last error line so far, the unfinished last line included; empty when none.
    std::string last() const;

private:
    std::string partial_;
    std::string last_;
};

} // namespace transcoder
