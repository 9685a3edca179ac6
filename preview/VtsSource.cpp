#include "preview/VtsSource.h"

#include "preview/MpvLibrary.h"
#include "transcoder/DvdSectorReader.h"
#include "transcoder/MpegPs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace preview {

namespace {

// The decoder an audio stream id asks for (the MPEG-PS demuxer's choice for the same id).
const char* audioCodec(int id)
{
    if (id >= 0x80 && id <= 0x87)
        return "ac3";
    if (id >= 0x88 && id <= 0x8F)
        return "dts";
    if (id >= 0xA0 && id <= 0xA7)
        return "pcm_dvd";
    return "mp2";
}

std::string hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// One open "vts://" stream: the script libmpv reads, and the feeder writing the sectors into
// the pipe the script names. libmpv calls the stream functions from its demuxer thread.
struct VtsStream {
    std::string script;
    int64_t position = 0;
    int readEnd = -1;   // handed to ffmpeg as "pipe:N"
    int writeEnd = -1;  // the feeder's
    std::unique_ptr<transcoder::DvdSectorReader> reader;
    std::thread feeder;
    std::atomic<bool> cancelled{false};

    ~VtsStream()
    {
        cancel();
        if (feeder.joinable())
            feeder.join();
        if (writeEnd >= 0)
            close(writeEnd);
        if (readEnd >= 0)
            close(readEnd);
    }

    // Wakes both sides: the feeder's send and ffmpeg's read return at once.
    void cancel()
    {
        cancelled = true;
        if (readEnd >= 0)
            shutdown(readEnd, SHUT_RDWR);
    }

    void feed()
    {
        std::vector<uint8_t> chunk;
        std::string error;
        while (!cancelled) {
            if (!reader->next(chunk, error)) {
                std::fprintf(stderr, "preview: %s\n", error.c_str());
                break;
            }
            if (chunk.empty())
                break;
            for (size_t sent = 0; sent < chunk.size() && !cancelled;) {
                // A socket rather than a pipe: MSG_NOSIGNAL keeps a closed reader from raising
                // SIGPIPE in the whole program.
                const ssize_t n = send(writeEnd, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    cancelled = true;
                    break;
                }
                sent += static_cast<size_t>(n);
            }
        }
        // The end of the range: ffmpeg reads the end of its file.
        shutdown(writeEnd, SHUT_WR);
    }
};

int64_t readFn(void* cookie, char* buf, uint64_t nbytes)
{
    auto* s = static_cast<VtsStream*>(cookie);
    if (s->cancelled)
        return -1;
    const int64_t left = static_cast<int64_t>(s->script.size()) - s->position;
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(nbytes));
    if (n <= 0)
        return 0;
    std::memcpy(buf, s->script.data() + s->position, static_cast<size_t>(n));
    s->position += n;
    return n;
}

int64_t seekFn(void* cookie, int64_t offset)
{
    auto* s = static_cast<VtsStream*>(cookie);
    if (offset < 0 || offset > static_cast<int64_t>(s->script.size()))
        return MPV_ERROR_GENERIC;
    s->position = offset;
    return offset;
}

int64_t sizeFn(void* cookie)
{
    return static_cast<int64_t>(static_cast<VtsStream*>(cookie)->script.size());
}

void closeFn(void* cookie)
{
    delete static_cast<VtsStream*>(cookie);
}

void cancelFn(void* cookie)
{
    static_cast<VtsStream*>(cookie)->cancel();
}

int openFn(void*, char* uri, mpv_stream_cb_info* info)
{
    std::string error;
    const std::optional<transcoder::VtsLocator> locator = transcoder::ParseVtsLocator(uri, error);
    if (!locator) {
        std::fprintf(stderr, "preview: %s\n", error.c_str());
        return MPV_ERROR_LOADING_FAILED;
    }
    auto s = std::make_unique<VtsStream>();
    s->reader = std::make_unique<transcoder::DvdSectorReader>();
    transcoder::DvdFailure failure = transcoder::DvdFailure::None;
    // A few sectors are enough to tell a scrambled disc; the streams are named in the script,
    // so nothing needs to be looked for ahead.
    if (!s->reader->open(*locator, error, failure) || !s->reader->readHead(64, 0, {}, error, failure)) {
        std::fprintf(stderr, "preview: %s\n", error.c_str());
        return MPV_ERROR_LOADING_FAILED;
    }
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        std::fprintf(stderr, "preview: no pipe for the DVD sectors: %s\n", std::strerror(errno));
        return MPV_ERROR_LOADING_FAILED;
    }
    s->readEnd = fds[0];
    s->writeEnd = fds[1];
    const std::string palette = locator->subpictureId && s->reader->hasPalette()
                                    ? transcoder::PaletteExtradata(s->reader->palette())
                                    : std::string();
    s->script = VtsConcatScript(*locator, s->readEnd, palette);
    VtsStream* stream = s.get();
    s->feeder = std::thread([stream] { stream->feed(); });
    info->cookie = s.release();
    info->read_fn = readFn;
    info->seek_fn = seekFn;
    info->size_fn = sizeFn;
    info->close_fn = closeFn;
    info->cancel_fn = cancelFn;
    return 0;
}

} // namespace

std::string VtsConcatScript(const transcoder::VtsLocator& l, int fd, const std::string& paletteExtradata)
{
    // Streams are matched by their programme-stream ids; packets of any other stream are dropped.
    // Each chosen stream is titled with its DVD stream id, which the player shows as the track's.
    std::string s = "ffconcat version 1.0\nfile 'pipe:" + std::to_string(fd) + "'\nstream\nexact_stream_id 0x1e0\n";
    char id[16];
    if (l.audioId) {
        std::snprintf(id, sizeof id, "0x%x", transcoder::ffmpegStreamId(l.audioId));
        // The codec is named up front: the stream's first packet may come after the demuxer's
        // first look, and the player opens its decoders from what it sees then.
        s += "stream\nexact_stream_id " + std::string(id) + "\nstream_codec " + audioCodec(l.audioId) + "\n"
             + "stream_meta title " + transcoder::StreamIdText(l.audioId) + "\n";
    }
    if (l.subpictureId) {
        std::snprintf(id, sizeof id, "0x%x", l.subpictureId);
        s += "stream\nexact_stream_id " + std::string(id) + "\nstream_codec dvd_subtitle\n"
             + "stream_meta title " + transcoder::StreamIdText(l.subpictureId) + "\n";
        if (!paletteExtradata.empty())
            s += "stream_extradata " + hex(paletteExtradata) + "\n";
    }
    return s;
}

bool RegisterVtsProtocol(const MpvApi& api, mpv_handle* mpv)
{
    return api.stream_cb_add_ro(mpv, "vts", nullptr, openFn) >= 0;
}

} // namespace preview
