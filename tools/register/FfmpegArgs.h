// The ffmpeg command line of a conversion, as a pure function of what is known before ffmpeg
// starts: the translated output plan, the input (a file, or a DVD's sectors fed on standard
// input with the facts the sector reader found) and where the output goes. Standard C++ only.
#pragma once

#include "tools/register/CommandLine.h"
#include "transcoder/VtsLocator.h"

#include <string>
#include <vector>

namespace reg {

// What the DVD sector reader found at the head of the range.
struct DvdFacts {
    transcoder::VtsLocator locator;
    long long audioFirst = -1;     // byte offset of the chosen audio's first packet; -1 none or none chosen
    long long subtitleFirst = -1;  // the same for the chosen subpicture
    std::string paletteOption;     // "rrggbb,..." for the subtitle decoder; empty when the title set has none
};

struct FfmpegCall {
    std::vector<std::string> args;   // without the program name
    std::vector<std::string> notes;  // one line per chosen stream that cannot be used
    std::string refusal;             // why nothing is to be run (a cut past the end); args empty then
};

// `dvd` null for a file input. `unnamedOutput`: the output goes to an unnamed file, so ffmpeg
// cannot pick the muxer from the name and is told it (unless the options name one). A cut of a
// file seeks before the input (ffmpeg decodes from the key frame before the start and drops up to
// it, audio alike); a DVD's sectors come on a pipe, so there the start is an output option (all
// is decoded, and dropped up to it). Either way the output's length is limited (see applyCut).
FfmpegCall ffmpegArguments(OutputPlan plan, const std::string& input, const DvdFacts* dvd,
                           const std::string& outputUrl, bool unnamedOutput, const cut::Cut& cut = {});

} // namespace reg
