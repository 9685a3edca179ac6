/*
 * Text helpers for ffmpeg output. They format and parse progress lines, tidy lines, strip a source
 * path from messages, and write and read back a note on free bytes. ErrorLines::feed splits a
 * stream of chunks at CR or LF and cleans each line with CleanLine. It keeps the last line that
 * IsErrorLine accepts, and last() also weighs the unfinished tail. IsErrorLine rejects progress,
 * banner and "key : value" lines before searching case-insensitively for failure words.
 */
#include "transcoder/Lines.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace transcoder {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An optional sign and decimal digits within 64 bits, as the program reads numbers.
bool toInt64(std::string_view text, long long& value)
{
    // Only digits may follow an optional sign, so "+" and "" fail. strtoll reports ERANGE beyond
    // 64 bits, so 9223372036854775808 fails.
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == text.size())
        return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!isDigit(text[j]))
            return false;
    const std::string s(text);
    errno = 0;
    value = std::strtoll(s.c_str(), nullptr, 10);
    return errno != ERANGE;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only text is lowered, so word must already be lower case, as every ErrorWords entry is.
bool containsNoCase(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < word.size() && lower(text[i + j]) == word[j])
            ++j;
        if (j == word.size())
            return true;
    }
    return false;
}

bool startsWith(std::string_view text, std::string_view head)
{
    return text.substr(0, head.size()) == head;
}

// Words with which ffmpeg, ffprobe, the C library and register.dat report a failure.
constexpr std::array<std::string_view, 27> ErrorWords = {
    "error", "invalid", "failed", "cannot", "can't", "could not", "couldn't", "unable", "not found",
    "no such", "denied", "not supported", "unsupported", "unknown", "incorrect", "does not exist",
    "is a directory", "not a directory", "encrypted", "killed", "too large", "no space", "missing",
    "corrupt", "not allowed", "no media", "stopped"};

// Lines of the report and of ffmpeg's banner, which describe rather than complain.
constexpr std::array<std::string_view, 9> InfoHeads = {
    "Input #", "Output #", "Duration:", "Stream #", "Stream mapping:", "Metadata:", "Press [q]", "video:", "frame="};

constexpr std::string_view ClosingLine = "Conversion failed!";

} // namespace

std::string FormatProgressLine(const ProgressFigures& f)
{
    // A negative time is shown as 0.
    const long long us = f.outTimeUs < 0 ? 0 : f.outTimeUs;
    char line[512];
    // For example, 83450000 µs prints as time=83.45: 83450000 / 1000000 = 83, and 83450000 / 10000
    // % 100 = 45.
    std::snprintf(line, sizeof line, "frame=%5s fps=%4s q=%s size=%8lldkB time=%lld.%02lld bitrate=%s speed=%s\r",
                  f.frame.c_str(), f.fps.c_str(), f.q.c_str(), f.sizeKb, us / 1000000, us / 10000 % 100,
                  f.bitrate.c_str(), f.speed.c_str());
    return line;
}

long long ParseProgressSeconds(std::string_view text)
{
    // Only the whole seconds before the dot are taken, and bitrate= must follow time=. For
    // example, "time=12.34 bitrate=" gives 12, while an hh:mm:ss form fails toInt64 and gives 0.
    const size_t t = text.find("time=");
    const size_t b = text.find("bitrate=");
    if (t == std::string_view::npos || b == std::string_view::npos || b <= t)
        return 0;
    const size_t from = t + 5;
    const size_t dot = text.find('.', from);
    std::string_view seconds;
    if (dot != std::string_view::npos && dot < b) {
        seconds = text.substr(from, dot - from);
    } else {
        size_t end = from;
        while (end < b && isDigit(text[end]))
            ++end;
        seconds = text.substr(from, end - from);
    }
    long long v = 0;
    // An unparsable value or one above 100000 seconds gives 0.
    if (!toInt64(seconds, v) || v > 100000)
        return 0;
    return v;
}

bool IsProgressLine(std::string_view line)
{
    return line.find("time=") != std::string_view::npos;
}

std::string CleanLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, DEL and spaces collapse into one space, and leading and trailing
        // blanks are dropped. For example, "\tA  b\r" becomes "A b".
        const bool blank = u < 0x20 || u == 0x7F || c == ' ';
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool IsErrorLine(std::string_view line)
{
    // Empty lines, progress lines and ffmpeg's closing line never count as errors.
    if (line.empty() || IsProgressLine(line) || line == ClosingLine)
        return false;
    for (std::string_view head : InfoHeads)
        if (startsWith(line, head))
            return false;
    // Metadata and stream properties are printed as "key   : value".
    if (line.find(" : ") != std::string_view::npos)
        return false;
    for (std::string_view word : ErrorWords)
        if (containsNoCase(line, word))
            return true;
    return false;
}

std::string WithoutPath(std::string_view line, std::string_view path)
{
    if (path.empty())
        return std::string(line);
    // A line that starts with "path: " or "file:path: " loses that prefix entirely.
    for (const std::string& head : {std::string(path) + ": ", "file:" + std::string(path) + ": "})
        if (startsWith(line, head))
            return std::string(line.substr(head.size()));
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string out;
    size_t at = 0;
    // Otherwise, each occurrence of the path is replaced by its base name, and a "file:" just
    // before it is dropped. For example, with /m/a.vob, the line "x file:/m/a.vob y" becomes "x
    // a.vob y".
    for (size_t p = line.find(path); p != std::string_view::npos; p = line.find(path, at)) {
        size_t start = p;
        if (start >= 5 && line.substr(start - 5, 5) == "file:")
            start -= 5;
        out.append(line.substr(at, start - at));
        out.append(name);
        at = p + path.size();
    }
    out.append(line.substr(at));
    return out;
}

namespace {
constexpr std::string_view FreeNoteTail = " bytes free when the write failed)";
} // namespace

std::string FreeWhenFailedNote(long long bytes)
{
    // A negative count is written as 0. For example, 5 gives " (5 bytes free when the write
    // failed)".
    return " (" + std::to_string(bytes < 0 ? 0 : bytes) + std::string(FreeNoteTail);
}

long long ParseFreeWhenFailed(std::string_view line)
{
    // The last note in the line is read. Its digits must follow " (", and at most 18 of them are
    // accepted, so the value fits in a long long. For example, "... (1024 bytes free when the
    // write failed)" gives 1024.
    const size_t tail = line.rfind(FreeNoteTail);
    if (tail == std::string_view::npos)
        return -1;
    size_t start = tail;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9')
        --start;
    if (start == tail || start < 2 || line.substr(start - 2, 2) != " (" || tail - start > 18)
        return -1;
    long long value = 0;
    for (size_t i = start; i < tail; ++i)
        value = value * 10 + (line[i] - '0');
    return value;
}

void ErrorLines::feed(std::string_view chunk)
{
    constexpr size_t MaxLine = 4096;  // a line without end (garbage) is not kept without end
    for (char c : chunk) {
        // CR and LF each end a line, so progress lines ending in CR are judged one by one. The
        // empty line between CR and LF is never an error line.
        if (c == '\r' || c == '\n') {
            const std::string line = CleanLine(partial_);
            if (IsErrorLine(line))
                last_ = line;
            partial_.clear();
        } else if (partial_.size() < MaxLine) {
            // Characters past MaxLine are dropped until the line ends.
            partial_ += c;
        }
    }
}

std::string ErrorLines::last() const
{
    const std::string tail = CleanLine(partial_);
    // An unfinished tail that reads as an error takes precedence over the last completed one.
    return IsErrorLine(tail) ? tail : last_;
}

} // namespace transcoder
