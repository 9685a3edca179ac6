// The conversion job. ffmpeg writes into an unnamed file in the output folder (O_TMPFILE,
// reached by ffmpeg as /proc/self/fd/4), which gets the output name only when ffmpeg has
// finished it completely; a stop, a failure or a kill leaves nothing behind. Where the file
// system has no unnamed files, a hidden ".NAME.XXXXXX.EXT" beside the output stands in and is
// removed on failure and stop. The name is never taken from a file that appeared meanwhile:
// the result then goes to the first free "NAME_n.EXT".
#include "tools/register/Jobs.h"

#include "tools/register/FfmpegArgs.h"
#include "tools/register/Messages.h"
#include "tools/register/Process.h"
#include "tools/register/Progress.h"
#include "transcoder/DvdSectorReader.h"
#include "transcoder/MpegPs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reg {

namespace {

struct TempOutput {
    int fd = -1;              // the unnamed file, when used
    std::string namedPath;    // the hidden stand-in, when used
    std::string url;          // what ffmpeg writes to

    void discard()
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
        if (!namedPath.empty()) {
            unlink(namedPath.c_str());
            namedPath.clear();
        }
    }
};

std::string folderOf(const std::string& path)
{
    const size_t s = path.find_last_of('/');
    if (s == std::string::npos)
        return ".";
    return s == 0 ? std::string("/") : path.substr(0, s);
}

std::string fileNameOf(const std::string& path)
{
    const size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

// "NAME_n.EXT" beside the output.
std::string numberedName(const std::string& output, int n)
{
    const std::string folder = output.find('/') == std::string::npos ? std::string() : folderOf(output) + "/";
    const std::string name = fileNameOf(output);
    const size_t dot = name.find_last_of('.');
    const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
    const std::string ext = (dot == std::string::npos || dot == 0) ? std::string() : name.substr(dot);
    return folder + stem + "_" + std::to_string(n) + ext;
}

// Creates the temporary output; false with the reason.
bool createTemp(const std::string& output, bool unnamedAllowed, TempOutput& temp, std::string& error)
{
    const std::string folder = folderOf(output);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "output folder \"" + folder + "\" does not exist";
        return false;
    }
    if (unnamedAllowed && access("/proc/self/fd", X_OK) == 0) {
        temp.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (temp.fd >= 0) {
            temp.url = "file:/proc/self/fd/4";
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            error = "cannot write in output folder \"" + folder + "\": " + std::strerror(errno);
            return false;
        }
    }
    const std::string name = fileNameOf(output);
    const size_t dot = name.find_last_of('.');
    const std::string ext = (dot == std::string::npos || dot == 0) ? std::string() : name.substr(dot);
    std::string tmpl = folder + "/." + name.substr(0, name.size() - ext.size()) + ".XXXXXX" + ext;
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const int fd = mkstemps(buf.data(), static_cast<int>(ext.size()));
    if (fd < 0) {
        error = "cannot write in output folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    close(fd);
    temp.namedPath = buf.data();
    temp.url = "file:" + temp.namedPath;
    return true;
}

// Gives the finished temporary file its name without replacing anything; the name used.
std::string publish(TempOutput& temp, const std::string& output, std::string& error)
{
    for (int n = 0; n < 10000; ++n) {
        const std::string target = n == 0 ? output : numberedName(output, n);
        int rc;
        if (temp.fd >= 0) {
            const std::string proc = "/proc/self/fd/" + std::to_string(temp.fd);
            rc = linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
        } else {
            rc = renameat2(AT_FDCWD, temp.namedPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
            if (rc != 0 && errno == EINVAL) {
                // No RENAME_NOREPLACE here: a hard link fails just as atomically on a taken name.
                rc = link(temp.namedPath.c_str(), target.c_str());
                if (rc == 0)
                    unlink(temp.namedPath.c_str());
            }
            if (rc == 0)
                temp.namedPath.clear();
        }
        if (rc == 0) {
            temp.discard();
            return target;
        }
        if (errno != EEXIST) {
            error = "cannot name the output \"" + target + "\": " + std::strerror(errno);
            return {};
        }
    }
    error = "no free name for the output \"" + output + "\"";
    return {};
}

// The bytes left to us on the output's file system, with the partial output still there (it is
// what a failed write met); -1 when unknown.
long long freeBytes(const TempOutput& temp, const std::string& output)
{
    struct statvfs fs;
    const int rc = temp.fd >= 0 ? fstatvfs(temp.fd, &fs) : statvfs(folderOf(output).c_str(), &fs);
    return rc == 0 ? static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize) : -1;
}

// An unreadable DVD input's exit code.
int dvdExitCode(transcoder::DvdFailure failure)
{
    switch (failure) {
    case transcoder::DvdFailure::ReadError: return ExitDvdRead;
    case transcoder::DvdFailure::Encrypted: return ExitEncrypted;
    case transcoder::DvdFailure::Stopped: return ExitStopped;
    default: return ExitBadReference;
    }
}

} // namespace

int runConversion(const CommandLine& cl)
{
    const std::string ffmpeg = findProgram("VC_FFMPEG", "ffmpeg");
    if (ffmpeg.empty()) {
        say("ffmpeg was not found; install Debian's ffmpeg package or name it in VC_FFMPEG");
        return ExitNoFfmpeg;
    }
    OutputPlan plan = planOutput(cl.outputOptions, cl.output);
    // A file there before the conversion is the user's, kept; one that came during it is told so.
    struct stat before {};
    const bool existedBefore = ::lstat(cl.output.c_str(), &before) == 0;

    std::unique_ptr<transcoder::DvdSectorReader> dvd;
    transcoder::VtsLocator ref;
    if (transcoder::IsVtsLocator(cl.input)) {
        std::string error;
        auto parsed = transcoder::ParseVtsLocator(cl.input, error);
        if (!parsed) {
            say(error);
            return ExitBadReference;
        }
        ref = *parsed;
        dvd = std::make_unique<transcoder::DvdSectorReader>();
        transcoder::DvdFailure failure = transcoder::DvdFailure::None;
        // 32 MB kept while looking ahead; 1 GB at most searched for a late first packet.
        if (!dvd->open(ref, error, failure)
            || !dvd->readHead(16384, 524288, [] { return stopSignal() != 0; }, error, failure)) {
            say(error);
            return dvdExitCode(failure);
        }
    }

    TempOutput temp;
    {
        std::string error;
        // Unnamed output needs the muxer named, which we know for the usual extensions.
        if (!createTemp(cl.output, plan.explicitFormat || !plan.muxer.empty(), temp, error)) {
            say(error);
            return ExitOutput;
        }
    }
    for (const std::string& note : plan.notes)
        say(note);

    DvdFacts facts;
    if (dvd) {
        facts.locator = ref;
        if (ref.audioId)
            facts.audioFirst = dvd->firstPacket(ref.audioId);
        if (ref.subpictureId)
            facts.subtitleFirst = dvd->firstPacket(ref.subpictureId);
        if (dvd->hasPalette())
            facts.paletteOption = transcoder::PaletteOption(dvd->palette());
    }
    const FfmpegCall call = ffmpegArguments(plan, cl.input, dvd ? &facts : nullptr, temp.url, temp.fd >= 0);
    for (const std::string& note : call.notes)
        say(note);

    ChildLaunch launch;
    launch.program = ffmpeg;
    launch.args = call.args;
    launch.pipeIn = dvd != nullptr;
    launch.pipeErr = true;
    launch.progressPipe = true;
    launch.passFd = temp.fd;
    std::string error;
    Child child = spawnChild(launch, error);
    if (child.pid < 0) {
        temp.discard();
        say(error);
        return ExitNoFfmpeg;
    }
    holdWith(child);  // a hold from now on stops ffmpeg where it is; one already on stops it now
    if (child.in >= 0)
        fcntl(child.in, F_SETFL, fcntl(child.in, F_GETFL) | O_NONBLOCK);

    ProgressReader progress;
    // A source ffmpeg cannot read is named first in its message: "file:PATH: No such file...".
    MessageFilter messages(temp.url, cl.output, dvd ? std::string() : "file:" + cl.input);
    auto stopNow = [&](int code) {
        endChild(child);
        temp.discard();
        return code;
    };
    std::vector<PipeReader> readers = {
        {child.err,
         [&](const char* data, size_t length) {
             const std::string text = messages.feed(data, length);
             writeAll(2, text.data(), text.size());
         }},
        {child.progress,
         [&](const char* data, size_t length) {
             for (const std::string& line : progress.feed(data, length))
                 writeAll(1, line.data(), line.size());
         }},
    };
    // Hands ffmpeg the DVD's sectors as it takes them.
    PipeFeed feed{&child.in, [&](std::vector<uint8_t>& chunk) {
                      std::string readError;
                      if (dvd->next(chunk, readError))
                          return true;
                      say(readError);
                      return false;
                  }};
    const PumpEnd end = pumpPipes(readers, dvd ? &feed : nullptr);
    if (end == PumpEnd::Stopped) {
        say("stopped; the partial output was removed");
        return stopNow(ExitStopped);
    }
    const std::string rest = messages.flush();
    writeAll(2, rest.data(), rest.size());
    if (end == PumpEnd::FeedFailed)
        return stopNow(ExitDvdRead);
    if (child.in >= 0)
        close(child.in);
    close(child.err);
    close(child.progress);
    int status = 0;
    if (!waitForExit(child, status)) {
        say("stopped; the partial output was removed");
        return stopNow(ExitStopped);
    }
    if (stopSignal()) {
        temp.discard();
        say("stopped; the partial output was removed");
        return ExitStopped;
    }
    if (WIFSIGNALED(status)) {
        temp.discard();
        say("ffmpeg was killed by signal " + std::to_string(WTERMSIG(status)) + "; the partial output was removed");
        return ExitCrashed;
    }
    // The last line is what the program shows for a failed job: say why the output could not
    // be written when ffmpeg said so.
    if (WEXITSTATUS(status) != 0) {
        const long long left = freeBytes(temp, cl.output);
        temp.discard();
        if (messages.writeError()) {
            say(writeFailure(messages.writeError(), cl.output, folderOf(cl.output), left));
            return ExitOutput;
        }
        return messages.inputFailed() ? ExitUnreadable : WEXITSTATUS(status);
    }
    if (messages.trailerFailed() || messages.nothingEncoded()) {
        const long long left = freeBytes(temp, cl.output);
        temp.discard();
        if (messages.writeError())
            say(writeFailure(messages.writeError(), cl.output, folderOf(cl.output), left));
        else
            say(messages.trailerFailed() ? "ffmpeg could not finish the output (error writing trailer); the partial output was removed"
                                         : "ffmpeg encoded nothing; no output was written");
        return ExitIncomplete;
    }
    const std::string written = publish(temp, cl.output, error);
    if (written.empty()) {
        temp.discard();
        say(error);
        return ExitOutput;
    }
    if (written != cl.output && existedBefore)
        say("\"" + cl.output + "\" exists and was kept; the output is \"" + written + "\"");
    else if (written != cl.output)
        say("\"" + cl.output + "\" appeared during the conversion and was left as it is; the output is \"" + written + "\"");
    return ExitOk;
}

} // namespace reg
