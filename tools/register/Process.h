// The transcoder's stop and hold signals and its children. SIGTERM, SIGINT and SIGHUP to the
// transcoder become a readable descriptor so one poll loop sees them; the hold signal stops and
// continues the child that converts (never the transcoder itself); children (ffmpeg, ffprobe)
// are started and awaited through transcoder/Child.h, exit codes come from
// transcoder/ExitCodes.h.
#pragma once

#include "transcoder/Child.h"
#include "transcoder/ExitCodes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace reg {

using enum transcoder::ExitCode;
using transcoder::Child;
using transcoder::ChildLaunch;
using transcoder::findProgram;
using transcoder::spawnChild;

// Installs the stop- and hold-signal handlers and the parent-death signal; call once at start.
void installStopHandling();

// The child a hold stops and a release continues (ffmpeg while it converts); stopped at once
// when a hold is already on.
void holdWith(const Child& child);

// Kills the child outright (held or not) and reaps it.
void endChild(Child& child);
// Readable when a stop signal arrived; stopSignal() says which (0 = none).
int stopFd();
int stopSignal();

// Waits for the child's end and reaps it (pid becomes -1); false when a stop signal came
// first, the child then still running.
bool waitForExit(Child& child, int& status);

// A child's output pipe and where its bytes go.
struct PipeReader {
    int fd = -1;
    std::function<void(const char* data, size_t length)> take;
};

// A child's input pipe (non-blocking) and where its bytes come from: `next` refills the chunk
// (empty at the end, which closes the pipe) or returns false on a read error.
struct PipeFeed {
    int* fd = nullptr;  // set to -1 once closed
    std::function<bool(std::vector<uint8_t>& chunk)> next;
};

enum class PumpEnd {
    Drained,     // every output pipe reached its end
    Stopped,     // a stop signal came first; the child still runs
    FeedFailed,  // the feed's next() failed; the child still runs
};

// The one poll loop over a child's pipes: hands each output to its reader until every one is
// closed, writes the feed as the child takes it (a child that stops reading ends the feed),
// and watches for a stop signal.
PumpEnd pumpPipes(const std::vector<PipeReader>& readers, PipeFeed* feed = nullptr);

} // namespace reg
