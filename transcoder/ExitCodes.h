// The exit codes of register.dat and what each stands for, in words for the user. The
// transcoder returns them; the window and the command line read them back. Codes below 100
// are ffmpeg's or ffprobe's own, passed through unchanged (usually 1).
#pragma once

namespace transcoder {

enum ExitCode {
    ExitOk = 0,
    ExitUsage = 100,         // malformed command line
    ExitNoFfmpeg = 101,      // ffmpeg/ffprobe not found or not startable
    ExitBadReference = 102,  // malformed vts:// text, no DVD at ROOT, no such title set, sectors out of range
    ExitEncrypted = 103,     // the DVD's sectors are CSS-scrambled
    ExitDvdRead = 104,       // a DVD sector could not be read
    ExitOutput = 105,        // output folder missing or not writable; the result could not be given its name
    ExitIncomplete = 106,    // ffmpeg ended with 0 but the output is not complete ("Error writing trailer", nothing encoded)
    ExitCrashed = 107,       // ffmpeg was killed by a signal the transcoder did not send
    ExitStopped = 108,       // stopped by SIGTERM, SIGINT or SIGHUP (or its parent died)
    ExitUnreadable = 109,    // the source could not be read: missing, not readable, or no media ffmpeg knows
};

// A short reason for a non-zero exit code, lower case and without a full stop ("the disc is
// encrypted"); a code of ffmpeg's own gets the general one, 0 the empty text.
const char* ExitReason(int code);

} // namespace transcoder
