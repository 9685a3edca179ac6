// The DVD sector reader behind every "vts://" input: register.dat feeds a DVD job's sectors to
// ffmpeg through it and the preview feeds its player. Opening checks the locator against the
// disc: the disc root, the title set (its IFO passes the IFO checker, so libdvdread is never
// handed damaged tables; the reader parses the few facts it needs itself), the sector range.
// It reads the title set's VOB sectors S..E with libdvdread, in order, and knows the
// subpicture palette of the chain that holds S. Standard C++ only.
#pragma once

#include "transcoder/VtsLocator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct dvd_reader_s;
struct dvd_file_s;

namespace transcoder {

// Why a DVD input could not be read.
enum class DvdFailure {
    None,
    NoSuchInput,  // no DVD at ROOT, no such title set, sectors out of range
    Damaged,      // the title set's IFO tables do not hold together
    ReadError,    // a sector could not be read
    Encrypted,    // the sectors are CSS-scrambled
    Stopped,      // the caller asked to stop
};

class DvdSectorReader {
public:
    DvdSectorReader() = default;
    DvdSectorReader(const DvdSectorReader&) = delete;
    DvdSectorReader& operator=(const DvdSectorReader&) = delete;
    ~DvdSectorReader();

    // Opens the locator's title set and range; false with a one-line reason. Reads no sector.
    bool open(const VtsLocator& locator, std::string& error, DvdFailure& failure);

    // Reads up to `sectors` sectors from the start of the range (handed out first by next())
    // and refuses scrambled ones. Then, while `lookAheadSectors` allows, reads on (without
    // keeping) until the first packets of the locator's audio and subpicture streams are
    // found; `stopped` is asked between reads.
    bool readHead(long long sectors, long long lookAheadSectors, const std::function<bool()>& stopped,
                  std::string& error, DvdFailure& failure);

    // The next bytes of the range (whole sectors); empty at the end. False on a read error.
    bool next(std::vector<uint8_t>& chunk, std::string& error);

    // Byte offset of the stream's first packet in the range, or -1 when none was found in the
    // part looked at.
    long long firstPacket(int psId) const;

    // The subpicture palette of the chain holding the first sector (else the first chain) as
    // RGB (0xRRGGBB); all zero when the title set has no chain.
    const std::array<uint32_t, 16>& palette() const { return palette_; }
    bool hasPalette() const { return hasPalette_; }

    // The folder (or image) that was opened.
    const std::string& rootPath() const { return rootPath_; }

private:
    dvd_reader_s* dvd_ = nullptr;
    dvd_file_s* file_ = nullptr;
    VtsLocator locator_;
    long long nextSector_ = 0;
    long long endSector_ = 0;    // inclusive
    std::vector<uint8_t> head_;  // the first sectors, read while looking ahead
    bool headGiven_ = false;
    long long audioOffset_ = -1;
    long long subOffset_ = -1;
    std::array<uint32_t, 16> palette_{};
    bool hasPalette_ = false;
    std::string rootPath_;
    std::string dvdLog_;  // libdvdread's last error message
};

// The folder holding VIDEO_TS for a locator's ROOT (documented in VtsLocator.h); empty with a
// reason when there is none.
std::string ResolveDvdRoot(const std::string& root, std::string& error);

// A DVD palette entry (0x00YYCrCb, video levels) as RGB 0xRRGGBB.
uint32_t PaletteEntryRgb(uint32_t yCrCb);

// The palette as ffmpeg's DVD subtitle decoder takes it in its "palette" option:
// "rrggbb,rrggbb,..." (16 entries).
std::string PaletteOption(const std::array<uint32_t, 16>& rgb);
// The same as the decoder's extradata text: "palette: rrggbb, rrggbb, ...\n".
std::string PaletteExtradata(const std::array<uint32_t, 16>& rgb);

} // namespace transcoder
