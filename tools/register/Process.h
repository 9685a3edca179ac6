// The transcoder's stop and hold signals and its children. SIGTERM, SIGINT and SIGHUP to the
// transcoder become a readable descriptor so one poll loop sees them; the hold signal stops and
// continues the child that converts (never the transcoder itself); children (ffmpeg, ffprobe)
// are started and awaited through transcoder/Child.h, exit codes come from
// transcoder/ExitCodes.h.
#pragma once

#include "transcoder/Child.h"
#include "transcoder/ExitCodes.h"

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
// True while the program that started us holds the job.
bool held();

// Kills the child outright (held or not) and reaps it.
void endChild(Child& child);
// Readable when a stop signal arrived; stopSignal() says which (0 = none).
int stopFd();
int stopSignal();

// Waits for the child's end and reaps it (pid becomes -1); false when a stop signal came
// first, the child then still running.
bool waitForExit(Child& child, int& status);

} // namespace reg
