/*
 * Maps exit codes to short reasons for the user: 0 gets the empty text, and each code from 100 to
 * 109 has its own reason. Every other code, including ffmpeg's own, gets the general reason.
 */
#include "transcoder/ExitCodes.h"

namespace transcoder {

const char* ExitReason(int code)
{
    switch (code) {
    case ExitOk: return "";
    case ExitUsage: return "the transcoder did not understand its command line";
    case ExitNoFfmpeg: return "ffmpeg is missing or cannot be started";
    case ExitBadReference: return "the DVD title could not be found";
    case ExitEncrypted: return "the disc is encrypted";
    case ExitDvdRead: return "the disc could not be read";
    case ExitOutput: return "the output folder cannot be written";
    case ExitIncomplete: return "the output could not be completed";
    case ExitCrashed: return "ffmpeg ended abnormally";
    case ExitStopped: return "the conversion was stopped";
    case ExitUnreadable: return "the source could not be read";
    default: return "the conversion failed";
    }
}

} // namespace transcoder
