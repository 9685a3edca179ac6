// The probe's reading of a source, in this process with libavformat: the container and stream
// figures ffprobe would print for the report's entries (the same demuxers, the same options,
// the same notation), a bounded packet sample taken in the same opening when the container's
// figures do not tell the streams' rates, and a packet count over the first 128 MiB of a raw
// stream that states no duration. No decoder is opened and no other program is started.
#pragma once

#include "tools/register/ProbeReport.h"

#include <string>

namespace reg {

struct MediaProbe {
    bool readable = false;  // the container was opened and its streams found
    bool stopped = false;   // `stop` asked to give up
    ProbeData data;
    // The library's error messages, one per line, the input named as the user wrote it; the
    // reason ends them when the file could not be read.
    std::string messages;
};

// True when the file's first bytes name a container whose packets are sampled before anything
// else is asked of it (Matroska/WebM, Ogg, RealMedia, ASF, FLV).
bool samplesUpFront(const std::string& path);

// Reads `path` as a local file whatever its name resembles. `stop` is asked now and then while
// the file is read; when it answers true the probe gives up at once. A pipe or socket is not
// waited on: it is refused.
MediaProbe probeMedia(const std::string& path, bool (*stop)() = nullptr);

} // namespace reg

// The same, as the probe module (ModuleFile beside register.dat) exports it: register.dat loads
// the libraries only to describe a source, so a conversion starts without them.
extern "C" void vc_probe_media(const char* path, bool (*stop)(), reg::MediaProbe* result);

namespace reg {
constexpr const char* ModuleFile = "mediaprobe.so";
constexpr const char* ModuleEntry = "vc_probe_media";
} // namespace reg
