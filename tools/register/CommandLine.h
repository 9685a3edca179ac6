// The transcoder's command line as the program passes it (one argument per piece, no shell),
// and its translation into an ffmpeg 5.1 output-option list: legacy options renamed, rates
// and sizes snapped to what the chosen encoders accept. Standard C++ only.
#pragma once

#include "core/Cut.h"

#include <optional>
#include <string>
#include <vector>

namespace reg {

struct CommandLine {
    bool probe = false;                       // "-i SOURCE" alone
    std::string input;
    std::string output;                       // empty for a probe
    std::vector<std::string> outputOptions;   // everything between the input and the output
    cut::Cut cut;                             // "-ss START" / "-to END" before the input
};

// Splits the arguments (without the program name) into probe or conversion; nullopt and a
// one-line reason when they fit neither form.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

// What the output options and the output name say about the output.
struct OutputPlan {
    std::vector<std::string> options;  // translated ffmpeg output options, in order
    std::string muxer;                 // "-f" value (last one) or the muxer ffmpeg picks for the extension
    bool explicitFormat = false;       // the options carry "-f" or "-target"
    std::string videoEncoder;          // canonical encoder name, empty when unknown
    std::string audioEncoder;
    bool noVideo = false;              // "-vn"
    bool noAudio = false;              // "-an"
    std::vector<std::string> notes;    // one line per adjustment made (snapped rate or size)
};

// Translates the output options for the output path: "-b" becomes "-b:v", "-ab" becomes "-b:a",
// "-ab" and "-s" are snapped to the chosen encoders (keeping the picture's aspect), "-ac" and
// "-ar" are fixed for encoders that accept only one value.
OutputPlan planOutput(const std::vector<std::string>& outputOptions, const std::string& outputPath);

// The cut as ffmpeg options: returns the seek ("-ss S", in seconds; before a file input ffmpeg
// decodes from the key frame before S and drops everything, audio alike, up to S) and rewrites `options` so that the output lasts up to the cut's end: one "-t" in place of any
// the options carried (a DVD title's limit, counted like the cut from the input's start). Nothing
// changes without a cut. nullopt and `error` when the cut leaves nothing of the limit.
std::optional<std::vector<std::string>> applyCut(const cut::Cut& cut, std::vector<std::string>& options,
                                                 std::string& error);

// Lower-case extension of a path without the dot ("" when none).
std::string extensionOf(const std::string& path);

} // namespace reg
