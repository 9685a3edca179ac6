// The IFO checker: walks the bytes of a title-set IFO file the way libdvdread's ifoOpen does
// (the information table, the chapter table, the program chain table and every chain it
// points to, the menu chain tables, the time maps, the cell and VOBU address tables) and
// refuses the file with a reason when a count runs past its table's end or an offset points
// outside its table or the file. libdvdread trusts these bytes and can crash on them; a file
// this checker accepts is one it can walk. On the way it reads what the transcoder needs from
// the title chains (cell sectors, playback times, subpicture palettes), so the sector reader
// never has to hand the bytes to libdvdread at all. Standard C++ only (register.dat uses it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dvd::ifo {

// A playback time as the disc stores it: binary-coded decimal hours, minutes, seconds.
struct BcdTime {
    uint8_t hour = 0, minute = 0, second = 0;
};

// A BCD byte's value, or -1 when a nibble is above 9 (such a time is no time at all).
int FromBcd(uint8_t value);
// The time in whole seconds, or -1 when a byte is not BCD or the minutes or seconds exceed 59.
long long BcdSeconds(const BcdTime& time);

struct Cell {
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    BcdTime time;
};

struct Chain {
    BcdTime time;
    std::vector<Cell> cells;
    std::array<uint32_t, 16> palette{};  // 0x00YYCrCb entries
};

// What the checker read from an accepted title-set IFO.
struct TitleSetFacts {
    std::vector<Chain> chains;  // the title chains, in the order of the chain table
};

// Checks a title-set IFO (VTS_nn_0.IFO or .BUP) held in memory. nullopt with a one-line reason
// ("the program chain table lists 8 chains but has room for 3") when it does not hold.
std::optional<TitleSetFacts> CheckTitleSetIfo(const uint8_t* data, size_t size, std::string& reason);

// The number of title sets the disc's VIDEO_TS.IFO names; -1 with a reason when the bytes are
// not a video manager table.
int VideoManagerTitleSets(const uint8_t* data, size_t size, std::string& reason);

} // namespace dvd::ifo
