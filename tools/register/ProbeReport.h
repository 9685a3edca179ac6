// The probe's description of a source: ffprobe's key=value text in, the report lines the
// program's probe parser reads out ("Duration: HH:MM:SS.xx", "bitrate: N kb/s", a "Video:" line
// with WxH first and its kb/s, an "Audio:" line with its kb/s), each ending in CR LF.
// Bitrates come from the stream's own figure (unless the container's figures are nominal), then
// Matroska's BPS tag, then the container's total less the known streams, and only then from a
// sample of packets. A raw elementary stream, which states no duration, is timed by counting its
// frames. The size of a picture turned by a quarter turn is reported as shown. Standard C++ only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reg {

struct ProbeStream {
    int index = -1;
    std::string type;       // "video", "audio", ...
    std::string codec;
    std::string profile;
    std::string pixFmt;
    std::string channelLayout;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double fps = 0;
    long long bitRate = -1;   // ffprobe's stream bit_rate
    long long tagBps = -1;    // Matroska statistics tag BPS
    double duration = -1;
    bool attachedPic = false;
    int rotation = 0;         // degrees, from the display matrix (or an older "rotate" tag)
    long long packetCount = -1;  // packets counted from the start (raw streams)
    // Packet sample
    long long sampledBytes = 0;
    double sampleFirst = 1e300;
    double sampleLast = -1e300;
};

struct ProbeData {
    std::string formatName;
    double duration = -1;
    long long bitRate = -1;
    long long size = -1;
    std::vector<ProbeStream> streams;
    bool sampled = false;     // packet lines were read
    long long countedBytes = -1;  // how much of the file the packet count covered
    double payloadShare = -1;     // the sample's packet bytes over the file bytes they span
};

// One stream's or the container's figures under ffprobe's names and in its notation
// ("codec_name", "avg_frame_rate" as "25/1", "duration" as "2.000000", "N/A", "TAG:BPS",
// "DISPOSITION:attached_pic", "SIDE_DATA:rotation"), whoever read them.
using ProbeFields = std::map<std::string, std::string>;

// A stream's figures (a stream already known only takes its "nb_read_packets").
void addStream(const ProbeFields& fields, ProbeData& data);
// The container's "format_name", "duration", "bit_rate" and "size".
void setFormat(const ProbeFields& fields, ProbeData& data);

// One packet of the sample; times in seconds as printed to the microsecond.
struct ProbePacket {
    long long stream = -1, size = -1, pos = -1;
    double time = 0, duration = 0;
    bool timed = false;  // it carries a presentation or decoding time
};
// Adds a packet sample to the streams it belongs to.
void addPacketSample(const std::vector<ProbePacket>& packets, ProbeData& data);

// Reads ffprobe's "default" writer output ([STREAM], [FORMAT], [PACKET] sections); packet
// sections add to the streams' samples, a later run's [STREAM] with "nb_read_packets" gives a
// known stream its packet count. Sections nested in a stream ([SIDE_DATA]) belong to it; the
// copies of the streams inside a [PROGRAM] are left out.
void parseFfprobe(const std::string& text, ProbeData& data);

// True when the container's own stream figures are the encoder's nominal targets (Ogg and
// RealMedia headers, ASF stream properties, FLV metadata), not what the file holds.
bool headerRatesNominal(const std::string& formatName);

// True when nothing states the duration but a video stream has a frame rate: its frames are
// to be counted (a raw elementary stream such as H.264, MPEG-2 video, H.263 or MJPEG).
bool needsFrameCount(const ProbeData& data);

// True when a reported stream's rate is not its own figure, so a packet sample tells it better
// than the total less the others (which holds the container's own bytes).
bool needsPacketSample(const ProbeData& data);

// The report lines; empty when ffprobe found no format at all.
std::string renderReport(const ProbeData& data);

// Resolved figures, for tests and the report: -1 when unknown.
struct ProbeFigures {
    double duration = -1;
    long long totalBps = -1;
    int video = -1;           // index into streams of the reported video stream
    int audio = -1;
    long long videoBps = -1;
    long long audioBps = -1;
};
ProbeFigures resolveFigures(const ProbeData& data);

} // namespace reg
