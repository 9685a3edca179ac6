/*
 * Answers two questions about programme-stream sectors by walking their packets with
 * forEachPacket: where a stream first appears, and whether any packet is scrambled.
 */
#include "transcoder/MpegPs.h"

namespace transcoder {

int ffmpegStreamId(int psId)
{
    return (psId >= 0xC0 && psId <= 0xEF) ? 0x100 + psId : psId;
}

long long firstPacketOffset(const uint8_t* data, size_t length, int psId)
{
    long long found = -1;
    forEachPacket(data, length, [&](const PsPacket& p) {
        if (p.id == psId) {
            found = static_cast<long long>(p.offset);
            return false;
        }
        return true;
    });
    return found;
}

bool anyScrambled(const uint8_t* data, size_t length)
{
    bool scrambled = false;
    forEachPacket(data, length, [&](const PsPacket& p) {
        // Each visit overwrites the flag and the walk stops at the first scrambled packet.
        scrambled = p.scrambled;
        return !scrambled;
    });
    return scrambled;
}

} // namespace transcoder
