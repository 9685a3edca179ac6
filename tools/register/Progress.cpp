/*
 * Turns ffmpeg's progress stream into display lines. ProgressReader::feed buffers raw bytes in
 * partial_, splits them into key=value lines and gathers them in block_ until a "progress" key
 * closes the block. formatProgressLine then maps that block onto transcoder::ProgressFigures for
 * FormatProgressLine.
 */
#include "tools/register/Progress.h"

#include "transcoder/Lines.h"

#include <cstdlib>

namespace reg {

namespace {

// Falls back when the key is missing, empty, "N/A" or only spaces; otherwise drops leading spaces.
std::string value(const std::map<std::string, std::string>& block, const std::string& key, const char* fallback)
{
    const auto it = block.find(key);
    if (it == block.end() || it->second.empty() || it->second == "N/A")
        return fallback;
    size_t b = it->second.find_first_not_of(' ');
    return b == std::string::npos ? std::string(fallback) : it->second.substr(b);
}

} // namespace

std::string formatProgressLine(const std::map<std::string, std::string>& block)
{
    transcoder::ProgressFigures f;
    // out_time_us is absent or "N/A" before the first packet is written, and may be negative
    // for streams starting below zero: both show as 0.00.
    const auto t = block.find("out_time_us");
    if (t != block.end() && !t->second.empty() && t->second != "N/A")
        f.outTimeUs = std::strtoll(t->second.c_str(), nullptr, 10);
    // The size check keeps the "stream_" prefix and "_q" suffix from overlapping. The first match
    // in key order wins, so "stream_0_0_q" beats "stream_0_1_q".
    for (const auto& [k, v] : block)
        if (k.size() > 9 && k.compare(0, 7, "stream_") == 0 && k.compare(k.size() - 2, 2, "_q") == 0) {
            f.q = v;
            break;
        }
    // total_size is in bytes; integer division gives kB, so 2047 shows as 1.
    f.sizeKb = std::strtoll(value(block, "total_size", "0").c_str(), nullptr, 10) / 1024;
    f.frame = value(block, "frame", "0");
    f.fps = value(block, "fps", "0");
    f.bitrate = value(block, "bitrate", "N/A");
    f.speed = value(block, "speed", "N/A");
    return transcoder::FormatProgressLine(f);
}

std::vector<std::string> ProgressReader::feed(const char* data, size_t length)
{
    std::vector<std::string> lines;
    partial_.append(data, length);
    size_t start = 0;
    for (;;) {
        const size_t nl = partial_.find('\n', start);
        if (nl == std::string::npos)
            break;
        std::string kv = partial_.substr(start, nl - start);
        start = nl + 1;
        // Strips a CR so CR LF input parses like LF.
        if (!kv.empty() && kv.back() == '\r')
            kv.pop_back();
        const size_t eq = kv.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = kv.substr(0, eq);
        block_[key] = kv.substr(eq + 1);
        // Clearing after formatting keeps one block's keys out of the next.
        if (key == "progress") {
            if (std::atoll(value(block_, "frame", "0").c_str()) > 0 || std::atoll(value(block_, "out_time_us", "0").c_str()) > 0)
                sawOutput_ = true;
            lines.push_back(formatProgressLine(block_));
            block_.clear();
        }
    }
    // Keeps the unterminated tail for the next call.
    partial_.erase(0, start);
    return lines;
}

} // namespace reg
