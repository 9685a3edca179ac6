// Turns ffmpeg's machine-readable progress ("-progress pipe:N": key=value lines, each block
// closed by "progress=continue|end") into the progress lines the program reads
// (transcoder/Lines.h). Standard C++ only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reg {

class ProgressReader {
public:
    // Feeds raw bytes; returns the progress lines completed by them (each ending in "\r").
    std::vector<std::string> feed(const char* data, size_t length);
    // True once a block reported a frame or some output time: something was encoded.
    bool sawOutput() const { return sawOutput_; }

private:
    bool sawOutput_ = false;
    std::string partial_;
    std::map<std::string, std::string> block_;
};

// One progress line from a block of progress keys.
std::string formatProgressLine(const std::map<std::string, std::string>& block);

} // namespace reg
