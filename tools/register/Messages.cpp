/*
 * Rewrites ffmpeg's message stream. `feed` buffers raw bytes, cuts them at each CR or LF, and
 * passes every complete line through `line`. `line` swaps the temporary output's URL and path for
 * the output's name, sets the filter's flags for input, trailer, empty-output and write-error
 * messages, and rewrites the statistics time in whole seconds. `flush` hands over the unterminated
 * rest once the stream ends; `feed` also calls it when that rest grows past `kMaxLine`.
 * `writeFailure` words the closing line from the errno that `writeError` reports.
 */
#include "tools/register/Messages.h"

#include "transcoder/Lines.h"

#include <cerrno>
#include <cstring>

namespace reg {

namespace {

// A held line longer than this without a line end is passed on as it is.
constexpr size_t kMaxLine = 64 << 10;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // With an empty `from`, find would match at every position and the loop would never end.
    if (from.empty())
        return;
    // The search resumes past the inserted text, so a replacement that itself contains `from` is
    // not matched again.
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits at `p` as a number, moving `p` past them; false when there are none.
bool digits(const std::string& s, size_t& p, long long& value, std::string* text = nullptr)
{
    const size_t from = p;
    value = 0;
    // At most 12 digits are read, so `value` stays far below the long long limit.
    while (p < s.size() && isDigit(s[p]) && p - from < 12)
        value = value * 10 + (s[p++] - '0');
    if (text)
        *text = s.substr(from, p - from);
    return p > from;
}

} // namespace

MessageFilter::MessageFilter(std::string tempUrl, std::string output, std::string inputUrl)
    : tempUrl_(std::move(tempUrl)), output_(std::move(output)), inputUrl_(std::move(inputUrl))
{
    // Without the "file:" prefix `tempPath_` stays empty, and `replaceAll` then does nothing with
    // it.
    if (tempUrl_.compare(0, 5, "file:") == 0)
        tempPath_ = tempUrl_.substr(5);
}

std::optional<std::string> MessageFilter::line(std::string text)
{
    // The URL goes first because the path is its tail: replacing the path first would leave
    // "file:" before the output's name.
    replaceAll(text, tempUrl_, output_);
    replaceAll(text, tempPath_, output_);
    if (!inputUrl_.empty() && text.compare(0, inputUrl_.size() + 2, inputUrl_ + ": ") == 0)
        inputFailed_ = true;
    if (text.find("Error writing trailer") != std::string::npos)
        trailerFailed_ = true;
    if (text.find("Output file is empty, nothing was encoded") != std::string::npos)
        nothingEncoded_ = true;
    // Only the first write error found is kept.
    if (!writeError_)
        for (int error : {ENOSPC, EDQUOT, EFBIG})
            if (text.find(std::strerror(error)) != std::string::npos) {
                writeError_ = error;
                break;
            }
    return wholeSecondsTime(text);
}

std::string MessageFilter::feed(const char* data, size_t length)
{
    std::string out;
    partial_.append(data, length);
    size_t start = 0;
    for (size_t i = 0; i < partial_.size(); ++i) {
        if (partial_[i] != '\n' && partial_[i] != '\r')
            continue;
        // A line that `wholeSecondsTime` drops loses its line end too.
        if (const auto kept = line(partial_.substr(start, i - start)))
            out += *kept + partial_[i];
        start = i + 1;
    }
    // Only the unterminated tail is held for the next call.
    partial_.erase(0, start);
    if (partial_.size() > kMaxLine)
        out += flush();
    return out;
}

std::string MessageFilter::flush()
{
    std::string rest;
    rest.swap(partial_);
    return rest.empty() ? rest : line(rest).value_or(std::string());
}

std::optional<std::string> wholeSecondsTime(const std::string& line)
{
    const size_t t = line.find("time=");
    if (t == std::string::npos)
        return line;
    size_t p = t + 5;
    const bool negative = p < line.size() && line[p] == '-';
    if (negative)
        ++p;
    long long h = 0, m = 0, s = 0, ignored = 0;
    std::string fraction;
    const size_t clock = p;
    // "time=01:02:03.45" gives h=1, m=2, s=3 and fraction "45", so it becomes "time=3723.45".
    if (digits(line, p, h) && p < line.size() && line[p] == ':' && digits(line, ++p, m) && p < line.size()
        && line[p] == ':' && digits(line, ++p, s) && p < line.size() && line[p] == '.' && digits(line, ++p, ignored, &fraction)) {
        const std::string seconds = negative ? "0.00" : std::to_string(h * 3600 + m * 60 + s) + "." + fraction;
        return line.substr(0, t + 5) + seconds + line.substr(p);
    }
    p = clock;
    // "time=12.50" is returned unchanged; "time=N/A" falls through to nullopt.
    if (!negative && digits(line, p, ignored) && p < line.size() && line[p] == '.')
        return line;  // already whole seconds
    return std::nullopt;
}

std::string writeFailure(int error, const std::string& output, const std::string& folder, long long freeBytes)
{
    // A `freeBytes` of -1 adds no note on free space.
    const std::string left = freeBytes >= 0 ? transcoder::FreeWhenFailedNote(freeBytes) : std::string();
    std::string why;
    switch (error) {
    case ENOSPC: why = "no space left on the device holding the output folder \"" + folder + "\"" + left; break;
    case EDQUOT: why = "the disk quota for the output folder \"" + folder + "\" is used up" + left; break;
    case EFBIG: why = "it grew beyond the largest file allowed there (" + std::string(std::strerror(error)) + ")"; break;
    default: why = std::strerror(error); break;
    }
    return "cannot write \"" + output + "\": " + why + "; the partial output was removed";
}

} // namespace reg
