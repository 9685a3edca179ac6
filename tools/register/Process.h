// The transcoder's stop signals and its children. SIGTERM, SIGINT and SIGHUP to the transcoder
// become a readable descriptor so one poll loop sees them; children (ffmpeg) are
// started and awaited through transcoder/Child.h, exit codes come from transcoder/ExitCodes.h.
#pragma once

#include "transcoder/Child.h"
#include "transcoder/ExitCodes.h"

namespace reg {

using enum transcoder::ExitCode;
using transcoder::Child;
using transcoder::ChildLaunch;
using transcoder::findProgram;
using transcoder::killChild;
using transcoder::spawnChild;

// Installs the stop-signal handlers and the parent-death signal; call once at start.
void installStopHandling();
// Readable when a stop signal arrived; stopSignal() says which (0 = none).
int stopFd();
int stopSignal();

// Waits for the child's end and reaps it (pid becomes -1); false when a stop signal came
// first, the child then still running.
bool waitForExit(Child& child, int& status);

} // namespace reg
