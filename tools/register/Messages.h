// ffmpeg's messages on their way to our standard error, line by line: the temporary output's
// name ("file:/proc/self/fd/4") becomes the output's own, the closing statistics line reads
// "time=S.ff" in whole seconds like our progress lines (a line whose time is not a clock is left
// out), and the signs of an incomplete output, of a write error or of a source ffmpeg could not
// read are noted. Standard C++ only.
#pragma once

#include <optional>
#include <string>

namespace reg {

class MessageFilter {
public:
    // `tempUrl` ("file:" + a path) is what ffmpeg writes to; `output` the name it stands for;
    // `inputUrl` what it reads ("file:" + a path; empty for a pipe).
    MessageFilter(std::string tempUrl, std::string output, std::string inputUrl = {});

    // Feeds raw bytes; returns the complete lines among them, rewritten, with their line ends.
    std::string feed(const char* data, size_t length);
    // The rest of a last line without its line end.
    std::string flush();

    bool trailerFailed() const { return trailerFailed_; }
    bool nothingEncoded() const { return nothingEncoded_; }
    // The errno of the first message that says the output could not be written (no space, quota,
    // file size limit); 0 when none did.
    int writeError() const { return writeError_; }
    // A message began with the input's name: ffmpeg could not open or read the source.
    bool inputFailed() const { return inputFailed_; }

private:
    std::optional<std::string> line(std::string text);

    std::string tempUrl_, tempPath_, output_, inputUrl_;
    std::string partial_;
    bool trailerFailed_ = false;
    bool nothingEncoded_ = false;
    int writeError_ = 0;
    bool inputFailed_ = false;
};

// "time=HH:MM:SS.ff" in a statistics line as "time=S.ff" (a time below zero as "time=0.00");
// nullopt when the line holds "time=" with neither a clock nor seconds after it (N/A); other
// lines unchanged.
std::optional<std::string> wholeSecondsTime(const std::string& line);

// The last line of a job that could not write its output: the output's name and why, in words;
// for a full disk or quota also the space left then (`freeBytes`, -1: unknown).
std::string writeFailure(int error, const std::string& output, const std::string& folder, long long freeBytes = -1);

} // namespace reg
