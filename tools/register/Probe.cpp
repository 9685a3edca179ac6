// The probe job: the source read in this process (tools/register/MediaProbe.h, loaded from the
// probe module only now: a conversion does not pay for libavformat's libraries), then our report
// on standard output and the library's messages after it.
#include "tools/register/Jobs.h"

#include "tools/register/MediaProbe.h"
#include "tools/register/ProbeReport.h"
#include "tools/register/Process.h"
#include "transcoder/VtsLocator.h"

#include <dlfcn.h>
#include <unistd.h>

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

// The probe module beside this program; nullptr (and the reason told) when it cannot be loaded.
decltype(&vc_probe_media) probeModule()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    const std::string file = dir + ModuleFile;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, ModuleEntry) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        say("the probe module " + file + " could not be loaded: " + (why ? why : "no entry") +
            "; install Debian's libavformat59 and libavcodec59 packages");
        return nullptr;
    }
    return reinterpret_cast<decltype(&vc_probe_media)>(entry);
}

} // namespace

int runProbe(const std::string& source)
{
    if (transcoder::IsVtsLocator(source)) {
        say("describing a DVD reference is not supported; describe a file");
        return ExitUsage;
    }
    const auto describe = probeModule();
    if (!describe)
        return ExitNoFfmpeg;
    MediaProbe probe;
    describe(source.c_str(), [] { return stopSignal() != 0; }, &probe);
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
