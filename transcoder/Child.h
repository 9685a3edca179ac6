// Child processes on POSIX/Linux, in standard C++: starting one with the pipes asked for (it dies
// with its parent, PR_SET_PDEATHSIG SIGKILL), waiting on its exit itself (a pidfd, no polling
// tick), killing it, and signalling a whole process group. register.dat runs ffmpeg and ffprobe
// with these; the window's processes use signalGroup and sendHold.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace transcoder {

// Full path of a program: the environment variable's value when set, else a search of PATH;
// empty when not found.
std::string findProgram(const char* envVar, const std::string& name);

struct ChildLaunch {
    std::string program;
    std::vector<std::string> args;   // without argv[0]
    bool pipeIn = false;             // else /dev/null
    bool pipeOut = false;            // else our stdout
    bool pipeErr = false;            // else our stderr
    bool progressPipe = false;       // a pipe on the child's descriptor 3
    int passFd = -1;                 // a descriptor the child keeps as descriptor 4
};

struct Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1, progress = -1;  // our ends
};

// Starts the child; on failure returns pid -1 and the reason.
Child spawnChild(const ChildLaunch& launch, std::string& error);

// Kills the child outright and reaps it.
void killChild(Child& child);

// Waits for the child's end and reaps it (pid becomes -1). False when `wakeFd` (-1: none) turned
// readable first, the child then still running.
bool waitForExit(Child& child, int& status, int wakeFd);

// Waits until the child has ended without reaping it (its pid stays taken until reapChild), or
// until `wakeFd` turned readable (false).
bool waitForEnd(const Child& child, int wakeFd);
// Reaps an ended child (pid becomes -1).
void reapChild(Child& child, int& status);

// Holding a transcoder: the transcoder catches this signal and stops only the ffmpeg it runs;
// it never stops itself, so it still acts on SIGTERM and on its parent's death (and kills its
// held ffmpeg, which SIGKILL reaches even when stopped). Sent with a value, 1 to hold and 0 to
// go on, queued, so holds and releases arrive in the order they were sent. A program that starts
// the transcoder blocks the signal in the child until the transcoder has its handler in place;
// one sent meanwhile waits and is delivered then.
int holdSignal();
// Sends a hold (true) or a release (false) to the process; false when it could not be sent.
bool sendHold(long long pid, bool hold);

// Sends a signal to the process group led by `pid`; nothing when pid is 0 or below.
void signalGroup(long long pid, int signal);

} // namespace transcoder
