// The probe job: the source read in this process (tools/register/MediaProbe.h), then our report
// on standard output and the library's messages after it.
#include "tools/register/Jobs.h"

#include "tools/register/MediaProbe.h"
#include "tools/register/ProbeReport.h"
#include "tools/register/Process.h"
#include "transcoder/VtsLocator.h"

namespace reg {

namespace {

// The library's messages name the input as "file:PATH"; show the user's path, on lines without CR.
std::string userMessages(std::string text, const std::string& url, const std::string& path)
{
    for (size_t p = text.find(url); p != std::string::npos; p = text.find(url, p + path.size()))
        text.replace(p, url.size(), path);
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

} // namespace

int runProbe(const std::string& source)
{
    if (transcoder::IsVtsLocator(source)) {
        say("describing a DVD reference is not supported; describe a file");
        return ExitUsage;
    }
    const MediaProbe probe = probeMedia(source, [] { return stopSignal() != 0; });
    if (probe.stopped || stopSignal())
        return ExitStopped;
    const std::string messages = userMessages(probe.messages, "file:" + source, source);
    if (!probe.readable) {
        writeAll(2, messages.data(), messages.size());
        return ExitUnreadable;
    }
    const std::string report = renderReport(probe.data);
    if (report.empty()) {
        writeAll(2, messages.data(), messages.size());
        say("\"" + source + "\" holds no media that ffprobe recognises");
        return ExitUnreadable;
    }
    // Our lines first, so the reader meets its keys there before any message text.
    writeAll(1, report.data(), report.size());
    writeAll(2, messages.data(), messages.size());
    return ExitOk;
}

} // namespace reg
