#include "tools/register/ProbeReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace reg {

namespace {

long long toInt(const std::string& v)
{
    if (v.empty() || v == "N/A")
        return -1;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    return end == v.c_str() ? -1 : n;
}

double toDouble(const std::string& v)
{
    if (v.empty() || v == "N/A")
        return -1;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end == v.c_str() ? -1 : d;
}

double toRate(const std::string& v)  // "25/1"
{
    const size_t slash = v.find('/');
    if (slash == std::string::npos)
        return toDouble(v);
    const double n = toDouble(v.substr(0, slash));
    const double d = toDouble(v.substr(slash + 1));
    return (n > 0 && d > 0) ? n / d : 0;
}

int toAngle(const std::string& v)  // "-90"; 0 when it is not a number
{
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end == v.c_str() || !std::isfinite(d) ? 0 : static_cast<int>(std::lround(std::fmod(d, 360.0)));
}

double hmsToSeconds(const std::string& v)  // Matroska "00:00:02.000000000"
{
    int h = 0, m = 0;
    double s = 0;
    if (std::sscanf(v.c_str(), "%d:%d:%lf", &h, &m, &s) != 3)
        return -1;
    return h * 3600.0 + m * 60.0 + s;
}

bool reportable(const ProbeStream& s)
{
    return (s.type == "video" && !s.attachedPic) || s.type == "audio";
}

std::string clean(std::string s)  // one line, whatever a tag or name holds
{
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::string kbps(long long bps)
{
    return std::to_string((bps + 500) / 1000) + " kb/s";
}

} // namespace

void addStream(const ProbeFields& fields, ProbeData& data)
{
    auto kv = [&](const char* key) -> std::string {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    auto has = [&](const char* key) { return fields.count(key) > 0; };
    const int index = static_cast<int>(toInt(kv("index")));
    if (index < 0)
        return;
    for (ProbeStream& known : data.streams)
        if (known.index == index) {
            if (has("nb_read_packets"))
                known.packetCount = toInt(kv("nb_read_packets"));
            return;
        }
    ProbeStream s;
    s.index = index;
    s.type = kv("codec_type");
    s.codec = kv("codec_name");
    s.profile = kv("profile") == "unknown" ? std::string() : kv("profile");
    s.pixFmt = kv("pix_fmt");
    s.channelLayout = kv("channel_layout");
    s.width = static_cast<int>(std::max(0LL, toInt(kv("width"))));
    s.height = static_cast<int>(std::max(0LL, toInt(kv("height"))));
    s.sampleRate = static_cast<int>(std::max(0LL, toInt(kv("sample_rate"))));
    s.channels = static_cast<int>(std::max(0LL, toInt(kv("channels"))));
    s.fps = toRate(kv("avg_frame_rate"));
    if (s.fps <= 0)
        s.fps = toRate(kv("r_frame_rate"));
    s.bitRate = toInt(kv("bit_rate"));
    for (const char* key : {"TAG:BPS", "TAG:BPS-eng"})
        if (s.tagBps <= 0 && has(key))
            s.tagBps = toInt(kv(key));
    s.duration = toDouble(kv("duration"));
    for (const char* key : {"TAG:DURATION", "TAG:DURATION-eng"})
        if (s.duration <= 0 && has(key))
            s.duration = hmsToSeconds(kv(key));
    s.attachedPic = kv("DISPOSITION:attached_pic") == "1";
    for (const char* key : {"SIDE_DATA:rotation", "TAG:rotate"})
        if (s.rotation == 0 && has(key))
            s.rotation = toAngle(kv(key));
    if (has("nb_read_packets"))
        s.packetCount = toInt(kv("nb_read_packets"));
    data.streams.push_back(s);
}

void setFormat(const ProbeFields& fields, ProbeData& data)
{
    auto kv = [&](const char* key) -> std::string {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    data.formatName = kv("format_name");
    data.duration = toDouble(kv("duration"));
    data.bitRate = toInt(kv("bit_rate"));
    data.size = toInt(kv("size"));
}

void addPacketSample(const std::vector<ProbePacket>& packets, ProbeData& data)
{
    if (!packets.empty())
        data.sampled = true;
    // The share of packet bytes in the file bytes the sample spans (a packet split off another,
    // as the frames of one audio PES, has no position but lies within the span).
    long long firstPos = -1, endPos = -1, sampleBytes = 0;
    for (const ProbePacket& p : packets) {
        if (p.size > 0)
            sampleBytes += p.size;
        if (p.pos >= 0 && p.size > 0) {
            firstPos = firstPos < 0 ? p.pos : std::min(firstPos, p.pos);
            endPos = std::max(endPos, p.pos + p.size);
        }
    }
    if (firstPos >= 0 && endPos > firstPos)
        data.payloadShare = std::min(1.0, double(sampleBytes) / double(endPos - firstPos));
    for (const ProbePacket& p : packets)
        for (ProbeStream& s : data.streams) {
            if (s.index != p.stream)
                continue;
            if (p.size > 0)
                s.sampledBytes += p.size;
            if (p.timed) {
                s.sampleFirst = std::min(s.sampleFirst, p.time);
                s.sampleLast = std::max(s.sampleLast, p.time + p.duration);
            }
        }
}

void parseFfprobe(const std::string& text, ProbeData& data)
{
    std::istringstream in(text);
    std::string line;
    struct Section {
        std::string name;
        ProbeFields kv;
    };
    std::vector<Section> open;  // the sections being read, outermost first
    std::vector<ProbePacket> packets;
    auto finish = [&](const std::string& section, ProbeFields& kv) {
        if (section == "STREAM") {
            addStream(kv, data);
        } else if (section == "FORMAT") {
            setFormat(kv, data);
        } else if (section == "PACKET") {
            // ffprobe prints packets before the streams they belong to: keep them for later.
            ProbePacket p;
            p.stream = toInt(kv["stream_index"]);
            p.size = toInt(kv["size"]);
            p.pos = toInt(kv["pos"]);
            const std::string& pts = kv["pts_time"];
            p.time = (pts.empty() || pts == "N/A") ? toDouble(kv["dts_time"]) : toDouble(pts);
            p.timed = !(pts.empty() || pts == "N/A") || !(kv["dts_time"].empty() || kv["dts_time"] == "N/A");
            p.duration = std::max(0.0, toDouble(kv["duration_time"]));
            packets.push_back(p);
        }
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            if (line[1] != '/') {
                open.push_back({line.substr(1, line.size() - 2), {}});
                continue;
            }
            const std::string name = line.substr(2, line.size() - 3);
            size_t i = open.size();
            while (i > 0 && open[i - 1].name != name)
                --i;
            if (i == 0)
                continue;  // a close without its opening
            Section done = std::move(open[i - 1]);
            open.resize(i - 1);
            if (open.empty())
                finish(done.name, done.kv);
            else if (done.name == "SIDE_DATA")
                for (auto& [key, value] : done.kv)
                    open.back().kv.emplace("SIDE_DATA:" + key, value);
            continue;
        }
        const size_t eq = line.find('=');
        if (!open.empty() && eq != std::string::npos)
            open.back().kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    addPacketSample(packets, data);
}

bool headerRatesNominal(const std::string& formatName)
{
    for (const char* nominal : {"ogg", "rm", "asf", "flv"})
        if (formatName == nominal)
            return true;
    return false;
}

namespace {

// The duration the container or a stream states; -1 when none does.
double statedDuration(const ProbeData& data)
{
    double duration = data.duration;
    if (duration <= 0)
        for (const ProbeStream& s : data.streams)
            duration = std::max(duration, s.duration);
    return duration;
}

// The first video stream that is not a cover picture.
const ProbeStream* mainVideo(const ProbeData& data)
{
    for (const ProbeStream& s : data.streams)
        if (s.type == "video" && !s.attachedPic)
            return &s;
    return nullptr;
}

// A raw stream's duration from its counted frames at its frame rate; a count that covered only
// the start of the file is scaled up by the share of the file it read.
double countedDuration(const ProbeData& data)
{
    const ProbeStream* v = mainVideo(data);
    if (!v || v->packetCount <= 0 || v->fps <= 0)
        return -1;
    double seconds = v->packetCount / v->fps;
    if (data.size > 0 && data.countedBytes > 0 && data.countedBytes < data.size)
        seconds *= double(data.size) / double(data.countedBytes);
    return seconds;
}

// A stream's rate from its own figure or tag; -1 when it has none that tells its true rate. A
// stream figure above the whole file's rate is a header maximum (MPEG-1/2 video's
// "104857 kb/s"), not the stream's rate.
long long ownRate(const ProbeStream& s, bool nominal, long long total)
{
    if (!nominal && s.bitRate > 0 && (total <= 0 || s.bitRate <= total + total / 10))
        return s.bitRate;
    return s.tagBps > 0 ? s.tagBps : -1;
}

// Rates from the streams' own figures and tags. The others come from the packet sample when
// there is one: their packet sums over the duration when it spans the whole file, else their
// share (by sampled bytes) of what the packets of the whole file carry besides the known
// streams; the container's own bytes (a transport stream's packet headers and stuffing) are
// left out by the sample's share of packet bytes in the bytes it spans. Without a sample, a
// single unknown stream takes the total less the known ones.
void resolveRates(const ProbeData& data, bool useSample, std::vector<long long>& rates, long long& total, double& duration)
{
    duration = statedDuration(data);
    if (duration <= 0)
        duration = countedDuration(data);
    total = data.bitRate;
    if (total <= 0 && data.size > 0 && duration > 0)
        total = static_cast<long long>(data.size * 8 / duration);

    const bool nominal = headerRatesNominal(data.formatName);
    rates.assign(data.streams.size(), -1);
    std::vector<size_t> unknown;
    long long known = 0;
    for (size_t i = 0; i < data.streams.size(); ++i) {
        if (!reportable(data.streams[i]))
            continue;
        rates[i] = ownRate(data.streams[i], nominal, total);
        if (rates[i] > 0)
            known += rates[i];
        else
            unknown.push_back(i);
    }
    if (unknown.empty())
        return;
    const long long remaining = total > 0 ? total - known : -1;
    long long sampledBytes = 0;
    for (size_t i : unknown)
        sampledBytes += data.streams[i].sampledBytes;
    if (useSample && data.sampled && sampledBytes > 0) {
        double spanned = 0;
        for (const ProbeStream& s : data.streams)
            spanned = std::max(spanned, s.sampleLast - s.sampleFirst);
        if (duration > 0 && spanned >= duration * 0.97) {
            for (size_t i : unknown)
                if (data.streams[i].sampledBytes > 0)
                    rates[i] = static_cast<long long>(data.streams[i].sampledBytes * 8 / duration);
            return;
        }
        if (remaining > 0) {
            double payload = double(remaining);
            if (data.payloadShare > 0 && data.payloadShare < 1 && total * data.payloadShare > known)
                payload = total * data.payloadShare - known;
            for (size_t i : unknown)
                rates[i] = static_cast<long long>(payload * data.streams[i].sampledBytes / sampledBytes);
            return;
        }
        for (size_t i : unknown) {
            const ProbeStream& s = data.streams[i];
            const double span = s.sampleLast - s.sampleFirst;
            if (s.sampledBytes > 0 && span > 0.05)
                rates[i] = static_cast<long long>(s.sampledBytes * 8 / span);
        }
        return;
    }
    if (unknown.size() == 1 && remaining > 0)
        rates[unknown[0]] = remaining;
}

} // namespace

bool needsFrameCount(const ProbeData& data)
{
    const ProbeStream* v = mainVideo(data);
    return statedDuration(data) <= 0 && v && v->fps > 0 && v->packetCount < 0;
}

bool needsPacketSample(const ProbeData& data)
{
    // A counted raw stream's packets carry no times (a time-bounded sample would read it all),
    // and its one stream is the whole file.
    if (data.streams.empty() || (statedDuration(data) <= 0 && countedDuration(data) > 0))
        return false;
    const ProbeFigures f = resolveFigures(data);
    if (f.totalBps <= 0)
        return true;
    const bool nominal = headerRatesNominal(data.formatName);
    for (int i : {f.video, f.audio})
        if (i >= 0 && ownRate(data.streams[static_cast<size_t>(i)], nominal, f.totalBps) <= 0)
            return true;
    return false;
}

ProbeFigures resolveFigures(const ProbeData& data)
{
    ProbeFigures f;
    std::vector<long long> rates;
    resolveRates(data, true, rates, f.totalBps, f.duration);
    for (size_t i = 0; i < data.streams.size(); ++i) {
        const ProbeStream& s = data.streams[i];
        if (f.video < 0 && s.type == "video" && !s.attachedPic)
            f.video = static_cast<int>(i);
        if (f.audio < 0 && s.type == "audio")
            f.audio = static_cast<int>(i);
    }
    if (f.video >= 0)
        f.videoBps = rates[f.video];
    if (f.audio >= 0)
        f.audioBps = rates[f.audio];
    if (f.totalBps <= 0) {
        long long sum = 0;
        bool all = true;
        for (size_t i = 0; i < data.streams.size(); ++i)
            if (reportable(data.streams[i])) {
                if (rates[i] > 0)
                    sum += rates[i];
                else
                    all = false;
            }
        if (sum > 0 && all)
            f.totalBps = sum;
    }
    if (f.duration <= 0 && data.size > 0 && f.totalBps > 0)
        f.duration = data.size * 8.0 / f.totalBps;  // as ffmpeg estimates it, from the rate
    return f;
}

std::string renderReport(const ProbeData& data)
{
    if (data.formatName.empty() && data.streams.empty())
        return {};
    const ProbeFigures f = resolveFigures(data);
    std::string out = "Input #0, " + clean(data.formatName) + ":\r\n";
    std::string head;
    if (f.duration > 0) {
        const long long cs = std::llround(f.duration * 100);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
        head = std::string("  Duration: ") + buf + ", ";
    } else {
        head = "  ";
    }
    out += head + "bitrate: " + (f.totalBps > 0 ? kbps(f.totalBps) : std::string("N/A")) + "\r\n";

    for (size_t i = 0; i < data.streams.size(); ++i) {
        const ProbeStream& s = data.streams[i];
        std::string line = "  Stream #0:" + std::to_string(s.index) + ": ";
        std::string codec = clean(s.codec);
        if (!s.profile.empty())
            codec += " (" + clean(s.profile) + ")";
        if (s.type == "video" && !s.attachedPic) {
            // The size comes first: the reader takes the first "x" after "Video:" as its separator.
            line += "Video: ";
            // ffmpeg turns such a picture upright when it converts: report the size as shown.
            const int turn = (s.rotation % 360 + 360) % 360;
            const bool quarterTurn = turn == 90 || turn == 270;
            const int shownWidth = quarterTurn ? s.height : s.width;
            const int shownHeight = quarterTurn ? s.width : s.height;
            if (s.width > 0 && s.height > 0)
                line += std::to_string(shownWidth) + "x" + std::to_string(shownHeight) + ", " + codec;
            else
                line += "size unknown";
            if (!s.pixFmt.empty() && s.width > 0)
                line += ", " + clean(s.pixFmt);
            if (s.fps > 0) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.4g fps", s.fps);
                line += std::string(", ") + buf;
            }
            if (static_cast<int>(i) == f.video && f.videoBps > 0)
                line += ", " + kbps(f.videoBps);
        } else if (s.type == "video") {
            line += "Cover picture: " + codec;
        } else if (s.type == "audio") {
            line += "Audio: " + codec;
            if (s.sampleRate > 0)
                line += ", " + std::to_string(s.sampleRate) + " Hz";
            if (!s.channelLayout.empty())
                line += ", " + clean(s.channelLayout);
            else if (s.channels > 0)
                line += ", " + std::to_string(s.channels) + " channels";
            long long rate = -1;
            if (static_cast<int>(i) == f.audio)
                rate = f.audioBps;
            else if (s.bitRate > 0 && (f.totalBps <= 0 || s.bitRate <= f.totalBps) && !headerRatesNominal(data.formatName))
                rate = s.bitRate;
            if (rate > 0)
                line += ", " + kbps(rate);
        } else {
            std::string type = clean(s.type);
            if (!type.empty())
                type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
            line += (type.empty() ? std::string("Data") : type) + " stream: " + codec;
        }
        out += line + "\r\n";
    }
    return out;
}

} // namespace reg
