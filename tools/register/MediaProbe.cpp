#include "tools/register/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reg {

namespace {

// The packet sample: the first six seconds of the file from its first timed packet, never the
// whole of a large one.
const int64_t kSampleSpan = 6LL * AV_TIME_BASE;
// A raw stream's frames are counted in at most this much of the file; a larger file's count is
// scaled up by its size.
const long long kFrameCountBytes = 128LL << 20;

bool (*g_stop)() = nullptr;
std::string* g_messages = nullptr;
int g_printPrefix = 1;

bool stopRequested()
{
    return g_stop && g_stop();
}

int interrupted(void*)
{
    return stopRequested() ? 1 : 0;
}

void collectMessage(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > AV_LOG_ERROR || !g_messages)
        return;
    char line[1024];
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &g_printPrefix);
    g_messages->append(line);
}

// The library's messages go to `messages` while the probe runs, errors only.
struct MessageCapture {
    explicit MessageCapture(std::string& messages)
    {
        g_messages = &messages;
        g_printPrefix = 1;
        av_log_set_callback(collectMessage);
    }
    ~MessageCapture()
    {
        av_log_set_callback(av_log_default_callback);
        g_messages = nullptr;
    }
};

// The messages of a second look at the file are not the user's concern: the first told why.
struct Quiet {
    std::string* saved = g_messages;
    Quiet() { g_messages = nullptr; }
    ~Quiet() { g_messages = saved; }
};

// Seconds as ffprobe prints them (six decimals in a 128-byte field), read back as a number.
double printedSeconds(int64_t ts, AVRational timeBase)
{
    char text[128];
    std::snprintf(text, sizeof text, "%f", ts * av_q2d(timeBase));
    return std::strtod(text, nullptr);
}

std::string secondsText(int64_t ts, AVRational timeBase)
{
    if (ts == AV_NOPTS_VALUE)
        return "N/A";
    char text[128];
    std::snprintf(text, sizeof text, "%f", ts * av_q2d(timeBase));
    return text;
}

std::string ratioText(AVRational q)
{
    return std::to_string(q.num) + "/" + std::to_string(q.den);
}

// A tag's value as the line-based reader took it: up to the end of its first line.
std::string firstLine(const char* value)
{
    std::string v = value;
    v = v.substr(0, v.find('\n'));
    if (!v.empty() && v.back() == '\r')
        v.pop_back();
    return v;
}

ProbeFields streamFields(const AVStream* st)
{
    ProbeFields f;
    const AVCodecParameters* par = st->codecpar;
    f["index"] = std::to_string(st->index);
    const AVCodecDescriptor* cd = avcodec_descriptor_get(par->codec_id);
    f["codec_name"] = cd ? cd->name : "unknown";
    if (const char* profile = avcodec_profile_name(par->codec_id, par->profile))
        f["profile"] = profile;
    else
        f["profile"] = par->profile != FF_PROFILE_UNKNOWN ? std::to_string(par->profile) : "unknown";
    const char* type = av_get_media_type_string(par->codec_type);
    f["codec_type"] = type ? type : "unknown";
    switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
        f["width"] = std::to_string(par->width);
        f["height"] = std::to_string(par->height);
        const char* pixFmt = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
        f["pix_fmt"] = pixFmt ? pixFmt : "unknown";
        break;
    }
    case AVMEDIA_TYPE_AUDIO: {
        f["sample_rate"] = std::to_string(par->sample_rate);
        f["channels"] = std::to_string(par->ch_layout.nb_channels);
        char layout[128] = "unknown";
        if (par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_describe(&par->ch_layout, layout, sizeof layout);
        f["channel_layout"] = layout;
        break;
    }
    case AVMEDIA_TYPE_SUBTITLE:
        f["width"] = par->width ? std::to_string(par->width) : "N/A";
        f["height"] = par->height ? std::to_string(par->height) : "N/A";
        break;
    default:
        break;
    }
    f["r_frame_rate"] = ratioText(st->r_frame_rate);
    f["avg_frame_rate"] = ratioText(st->avg_frame_rate);
    f["duration"] = secondsText(st->duration, st->time_base);
    f["bit_rate"] = par->bit_rate > 0 ? std::to_string(par->bit_rate) : "N/A";
    f["DISPOSITION:attached_pic"] = (st->disposition & AV_DISPOSITION_ATTACHED_PIC) ? "1" : "0";
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(st->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
        for (const char* wanted : {"BPS", "BPS-eng", "DURATION", "DURATION-eng", "rotate"})
            if (std::strcmp(tag->key, wanted) == 0)
                f[std::string("TAG:") + wanted] = firstLine(tag->value);
    for (int i = 0; i < st->nb_side_data; ++i) {
        const AVPacketSideData& sd = st->side_data[i];
        if (sd.type != AV_PKT_DATA_DISPLAYMATRIX || sd.size < 9 * 4)
            continue;
        // A whole number of degrees, cut toward zero as an integer field holds it.
        const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(sd.data));
        const long long whole = std::isfinite(degrees) && std::fabs(degrees) < 9e18 ? static_cast<long long>(degrees) : LLONG_MIN;
        f.emplace("SIDE_DATA:rotation", std::to_string(whole));
    }
    return f;
}

ProbeFields formatFields(AVFormatContext* fmt)
{
    ProbeFields f;
    f["format_name"] = fmt->iformat->name;
    f["duration"] = secondsText(fmt->duration, AV_TIME_BASE_Q);
    const int64_t size = fmt->pb ? avio_size(fmt->pb) : -1;
    f["size"] = size >= 0 ? std::to_string(size) : "N/A";
    f["bit_rate"] = fmt->bit_rate > 0 ? std::to_string(fmt->bit_rate) : "N/A";
    return f;
}

struct Input {
    AVFormatContext* fmt = nullptr;
    unsigned streams = 0;  // the streams found on opening; later ones are not described
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() { avformat_close_input(&fmt); }
};

void tellError(const std::string& url, int err)
{
    char reason[128];
    const char* text = reason;
    if (av_strerror(err, reason, sizeof reason) < 0)
        text = std::strerror(AVUNERROR(err));
    av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", url.c_str(), text);
}

// Opens the container and finds its streams; false (and the reason told) when it cannot.
bool openInput(Input& in, const std::string& url)
{
    in.fmt = avformat_alloc_context();
    if (!in.fmt)
        return false;
    in.fmt->interrupt_callback.callback = interrupted;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", 0);  // every programme of a transport stream
    int err = avformat_open_input(&in.fmt, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (err >= 0)
        err = avformat_find_stream_info(in.fmt, nullptr);
    if (err < 0) {
        if (!stopRequested())
            tellError(url, err);
        return false;
    }
    in.streams = in.fmt->nb_streams;
    return true;
}

// The packets of the first seconds from the first one with a time (or the file's start time).
std::vector<ProbePacket> samplePackets(Input& in)
{
    std::vector<ProbePacket> packets;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return packets;
    int64_t current = in.fmt->start_time, end = 0;
    bool started = false;
    while (av_read_frame(in.fmt, pkt) == 0) {
        if (pkt->stream_index >= 0 && static_cast<unsigned>(pkt->stream_index) < in.streams) {
            const AVRational tb = in.fmt->streams[pkt->stream_index]->time_base;
            if (pkt->pts != AV_NOPTS_VALUE)
                current = av_rescale_q(pkt->pts, tb, AV_TIME_BASE_Q);
            if (!started && current != AV_NOPTS_VALUE) {
                started = true;
                end = current + kSampleSpan;
            }
            if (started && current != AV_NOPTS_VALUE && current >= end)
                break;
            ProbePacket p;
            p.stream = pkt->stream_index;
            p.size = pkt->size;
            p.pos = pkt->pos;
            p.timed = pkt->pts != AV_NOPTS_VALUE || pkt->dts != AV_NOPTS_VALUE;
            if (pkt->pts != AV_NOPTS_VALUE)
                p.time = printedSeconds(pkt->pts, tb);
            else
                p.time = pkt->dts != AV_NOPTS_VALUE ? printedSeconds(pkt->dts, tb) : -1;
            p.duration = pkt->duration ? std::max(0.0, printedSeconds(pkt->duration, tb)) : 0;
            packets.push_back(p);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return packets;
}

// Counts a raw stream's packets (no decoding) in its first bytes; false when it cannot be read.
bool countPackets(const std::string& url, long long size, ProbeData& data, long long& counted)
{
    counted = std::min(size, kFrameCountBytes);
    const std::string input =
        counted < size ? "subfile,,start,0,end," + std::to_string(counted) + ",,:" + url : url;
    Input in;
    if (!openInput(in, input))
        return false;
    std::vector<unsigned long long> count(in.streams, 0);
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return false;
    while (av_read_frame(in.fmt, pkt) == 0) {
        if (pkt->stream_index >= 0 && static_cast<unsigned>(pkt->stream_index) < in.streams)
            ++count[static_cast<size_t>(pkt->stream_index)];
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (stopRequested())
        return false;
    for (unsigned i = 0; i < in.streams; ++i)
        addStream({{"index", std::to_string(in.fmt->streams[i]->index)},
                   {"nb_read_packets", count[i] ? std::to_string(count[i]) : "N/A"}},
                  data);
    return true;
}

} // namespace

// Matroska/WebM seldom carry per-stream rates, and Ogg, RealMedia, ASF and FLV carry nominal
// ones, so their packets are sampled before anything else is asked of them.
bool samplesUpFront(const std::string& path)
{
    unsigned char magic[4] = {0, 0, 0, 0};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const ssize_t n = read(fd, magic, sizeof magic);
    close(fd);
    if (n < 4)
        return false;
    auto starts = [&](const char* m) { return std::memcmp(magic, m, 4) == 0; };
    return starts("\x1A\x45\xDF\xA3") || starts("OggS") || starts(".RMF") || starts("\x30\x26\xB2\x75")
        || (magic[0] == 'F' && magic[1] == 'L' && magic[2] == 'V');
}

MediaProbe probeMedia(const std::string& path, bool (*stop)())
{
    MediaProbe probe;
    MessageCapture capture(probe.messages);
    g_stop = stop;
    struct StopReset {
        ~StopReset() { g_stop = nullptr; }
    } stopReset;
    const std::string url = "file:" + path;

    // Opening a pipe waits for a writer that may never come.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        probe.messages += url + ": Is a pipe, not a file\n";
        return probe;
    }

    const bool upFront = samplesUpFront(path);
    Input in;
    if (!openInput(in, url)) {
        probe.stopped = stopRequested();
        return probe;
    }
    probe.readable = true;
    std::vector<ProbePacket> packets;
    if (upFront)
        packets = samplePackets(in);
    for (unsigned i = 0; i < in.streams; ++i)
        addStream(streamFields(in.fmt->streams[i]), probe.data);
    setFormat(formatFields(in.fmt), probe.data);
    addPacketSample(packets, probe.data);
    if (stopRequested()) {
        probe.stopped = true;
        return probe;
    }

    ProbeData& data = probe.data;
    Quiet quiet;
    if (needsFrameCount(data) && data.size > 0) {
        long long counted = 0;
        if (countPackets(url, data.size, data, counted))
            data.countedBytes = counted;
    }
    // Without a duration the packets carry no times either: a time-bounded sample would read
    // the whole file for nothing. The sample continues the same opening: nothing was read yet.
    if (!data.sampled && needsPacketSample(data) && resolveFigures(data).duration > 0)
        addPacketSample(samplePackets(in), data);
    probe.stopped = stopRequested();
    return probe;
}

} // namespace reg

extern "C" __attribute__((visibility("default"))) void vc_probe_media(const char* path, bool (*stop)(), reg::MediaProbe* result)
{
    *result = reg::probeMedia(path, stop);
}
