/*
 * Checks a title-set information file's bytes before a parser walks them, and returns the title
 * chains' times, palettes and cells when they hold. CheckTitleSetIfo first requires the signature
 * and a whole first sector. It then resolves the eight sector pointers of the information table
 * and walks each table it finds. Every offset is bounded against the file or against its enclosing
 * table before any read. The first failure writes a readable reason and stops. BCD helpers and a
 * video-manager header read sit beside the check.
 */
#include "dvd/IfoCheck.h"

#include <algorithm>
#include <cstring>

namespace dvd::ifo {

namespace {

// Sector fields of the information table count 2048-byte sectors, which tableAt multiplies by
// this.
constexpr uint64_t kSector = 2048;
// 236 is exactly the last fixed field a chain read touches: the cell-position offset at 0xEA plus
// its 2 bytes.
constexpr uint64_t kPgcSize = 236;      // a program chain's fixed part
constexpr uint64_t kCellPlayback = 24;  // one entry of a chain's cell table
constexpr uint64_t kCellPosition = 4;

// Big-endian reads that the caller has already bounded by the buffer's size.
struct Bytes {
    const uint8_t* data;
    uint64_t size;
    uint8_t u8(uint64_t at) const { return data[at]; }
    uint16_t u16(uint64_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    uint32_t u32(uint64_t at) const
    {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    }
};

std::string num(uint64_t n)
{
    return std::to_string(n);
}

// A table that starts with a count and the offset of its last byte; `end` is one past it.
struct Table {
    // Both are absolute byte positions in the buffer.
    uint64_t at = 0;
    uint64_t end = 0;
};

// Locates the table at `at` whose last-byte field sits at `lastByteField` bytes into it, and
// checks that the table lies within [at, limit) and is at least `header` bytes long.
bool locate(const Bytes& b, uint64_t at, uint64_t limit, uint64_t lastByteField, uint64_t header, const std::string& name,
            Table& table, std::string& reason)
{
    // The header must fit before the last-byte field inside it is read. Example: at 0x1000 with a
    // last-byte value of 0x1FF gives end 0x1200, and this is refused when the limit is below that.
    if (at + header > limit) {
        reason = "the " + name + " lies outside the file";
        return false;
    }
    const uint64_t last = b.u32(at + lastByteField);
    // "last + 1 < header" refuses a table shorter than its own header. The arithmetic is 64-bit,
    // so a 32-bit last of 0xFFFFFFFF cannot wrap.
    if (last + 1 < header || at + last + 1 > limit) {
        reason = "the " + name + " runs past the end of " + (limit == b.size ? "the file" : "its enclosing table");
        return false;
    }
    table = {at, at + last + 1};
    return true;
}

BcdTime timeAt(const Bytes& b, uint64_t at)
{
    return {b.u8(at), b.u8(at + 1), b.u8(at + 2)};
}

// One program chain at `at` inside a table ending at `end`; its cells and palette go to `out`.
bool checkChain(const Bytes& b, uint64_t at, uint64_t end, const std::string& name, Chain* out, std::string& reason)
{
    // Programs are byte 2 and cells byte 3; the program map entries are checked against the cell
    // count further down.
    const unsigned programs = b.u8(at + 2);
    const unsigned cells = b.u8(at + 3);
    if (programs > cells) {
        reason = name + " has " + num(programs) + " programs but only " + num(cells) + " cells";
        return false;
    }
    // Each offset is relative to the chain's start; 0 means the part is absent and its check is
    // skipped.
    const uint64_t commands = b.u16(at + 0xE4), programMap = b.u16(at + 0xE6), playback = b.u16(at + 0xE8),
                   positions = b.u16(at + 0xEA);
    if (commands) {
        const uint64_t c = at + commands;
        if (c + 8 > end) {
            reason = name + "'s command table lies outside its chain table";
            return false;
        }
        // The table header holds three 16-bit counts summed here, then each command takes 8 bytes
        // after the 8-byte header. Example: 3 commands need 32 bytes, so a last byte below 31
        // fails.
        const uint64_t count = uint64_t(b.u16(c)) + b.u16(c + 2) + b.u16(c + 4);
        const uint64_t last = b.u16(c + 6);
        if (count > 255 || 8 + 8 * count > last + 1 || c + last + 1 > end) {
            reason = name + "'s command table lists " + num(count) + " commands that do not fit it";
            return false;
        }
    }
    if (programMap && programs) {
        const uint64_t m = at + programMap;
        if (m + programs > end) {
            reason = name + "'s program map lies outside its chain table";
            return false;
        }
        // Program map entries are 1-based cell numbers, so 0 and anything above the cell count are
        // refused.
        for (unsigned i = 0; i < programs; ++i) {
            const unsigned entry = b.u8(m + i);
            if (entry == 0 || entry > cells) {
                reason = name + "'s program " + num(i + 1) + " starts at cell " + num(entry) + " of " + num(cells);
                return false;
            }
        }
    }
    // Example: 10 cells need 240 bytes from the playback offset, all inside the chain table's end.
    if (playback && cells && at + playback + kCellPlayback * cells > end) {
        reason = name + " lists " + num(cells) + " cells but its cell table runs past its chain table";
        return false;
    }
    if (positions && cells && at + positions + kCellPosition * cells > end) {
        reason = name + " lists " + num(cells) + " cell positions that run past its chain table";
        return false;
    }
    // Menu chains are only checked, not collected, so nothing more is read.
    if (!out)
        return true;
    out->time = timeAt(b, at + 4);
    for (int i = 0; i < 16; ++i)
        out->palette[size_t(i)] = b.u32(at + 0xA4 + 4 * uint64_t(i));
    if (playback)
        for (unsigned j = 0; j < cells; ++j) {
            const uint64_t c = at + playback + kCellPlayback * j;
            // Within each 24-byte cell entry, the time is at +4, the first sector at +8 and the
            // last sector at +20; the bound at 674 covers all three.
            out->cells.push_back({b.u32(c + 8), b.u32(c + 20), timeAt(b, c + 4)});
        }
    return true;
}

// A program chain table (the title one, or one language's menu table) at `at`, within `limit`.
bool checkChainTable(const Bytes& b, uint64_t at, uint64_t limit, const std::string& name, std::vector<Chain>* out,
                     std::string& reason)
{
    Table t;
    if (!locate(b, at, limit, 4, 8, name, t, reason))
        return false;
    // The count is the table's first word; 8-byte entries follow an 8-byte header, each with its
    // chain offset in the second 32-bit word.
    const uint64_t count = b.u16(at);
    if (8 + 8 * count > t.end - at) {
        reason = "the " + name + " lists " + num(count) + " chains but has room for " + num((t.end - at - 8) / 8);
        return false;
    }
    // The chains follow the entries: an entry whose chain starts among the entries means the
    // count is wrong, and the entries beyond that point are chain bytes, not entries.
    uint64_t room = count;
    for (uint64_t i = 0; i < room; ++i) {
        // Example: a count of 4 where entry 1's chain starts at byte 24 gives room (24 - 8) / 8 =
        // 2. The loop then stops after entry 2 and the table is refused.
        const uint64_t start = b.u32(at + 8 + 8 * i + 4);
        // This also keeps (start - 8) from wrapping below zero.
        if (start < 8) {
            reason = "the " + name + "'s chain " + num(i + 1) + " starts inside the table's header";
            return false;
        }
        room = std::min(room, (start - 8) / 8);
    }
    if (room < count) {
        reason = "the " + name + " lists " + num(count) + " chains but has room for " + num(room);
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t start = b.u32(at + 8 + 8 * i + 4);
        const std::string chain = "chain " + num(i + 1) + " of the " + name;
        if (at + start + kPgcSize > t.end) {
            reason = chain + " lies outside the table";
            return false;
        }
        Chain c;
        // Passing the table's end, not the file's, bounds every part of a chain by its own table.
        if (!checkChain(b, at + start, t.end, chain, out ? &c : nullptr, reason))
            return false;
        if (out)
            out->push_back(std::move(c));
    }
    return true;
}

// The table a sector field of the information table points to; 0 means "none".
bool tableAt(const Bytes& b, uint64_t field, bool required, const std::string& name, uint64_t& at, std::string& reason)
{
    // A sector of 0 means no table; only the optional tables may lack one.
    const uint64_t sector = b.u32(field);
    if (sector == 0) {
        if (required)
            reason = "it has no " + name;
        at = 0;
        return !required;
    }
    at = sector * kSector;
    // Only the 8 header bytes are bounded here; locate checks the table's full extent later.
    if (at + 8 > b.size) {
        reason = "its " + name + " lies outside the file (sector " + num(sector) + " of " + num(b.size / kSector) + ")";
        return false;
    }
    return true;
}

bool checkChapterTable(const Bytes& b, uint64_t at, std::string& reason)
{
    Table t;
    if (!locate(b, at, b.size, 4, 8, "chapter table", t, reason))
        return false;
    const uint64_t titles = b.u16(at);
    // Titles must number 1 to 99, with one 4-byte offset each after the 8-byte header.
    if (titles == 0 || titles > 99 || 8 + 4 * titles > t.end - at) {
        reason = "the chapter table lists " + num(titles) + " titles that do not fit it";
        return false;
    }
    for (uint64_t i = 0; i < titles; ++i) {
        // Offsets beyond the table are tolerated (the library stops at the first one); one
        // pointing back into the header would be read before the table.
        if (b.u32(at + 8 + 4 * i) < 8 + 4 * titles) {
            reason = "the chapter table's title " + num(i + 1) + " points into the table's header";
            return false;
        }
    }
    return true;
}

bool checkMenuTables(const Bytes& b, uint64_t at, std::string& reason)
{
    Table t;
    if (!locate(b, at, b.size, 4, 8, "menu table", t, reason))
        return false;
    const uint64_t languages = b.u16(at);
    if (8 + 8 * languages > t.end - at) {
        reason = "the menu table lists " + num(languages) + " languages that do not fit it";
        return false;
    }
    for (uint64_t i = 0; i < languages; ++i) {
        const uint64_t start = b.u32(at + 8 + 8 * i + 4);
        // Language offsets are relative to the menu table and must lie past its entry list. Each
        // language's chain table is bounded by the menu table's end.
        if (start < 8 + 8 * languages || at + start + 8 > t.end) {
            reason = "the menu table's language " + num(i + 1) + " lies outside it";
            return false;
        }
        if (!checkChainTable(b, at + start, t.end, "menu chain table", nullptr, reason))
            return false;
    }
    return true;
}

bool checkTimeMaps(const Bytes& b, uint64_t at, std::string& reason)
{
    Table t;
    if (!locate(b, at, b.size, 4, 8, "time map table", t, reason))
        return false;
    const uint64_t maps = b.u16(at);
    if (8 + 4 * maps > t.end - at) {
        reason = "the time map table lists " + num(maps) + " maps that do not fit it";
        return false;
    }
    for (uint64_t i = 0; i < maps; ++i) {
        const uint64_t offset = b.u32(at + 8 + 4 * i);
        // The first two tests bound the map's 4-byte header before its 16-bit entry count at +2 is
        // read. Example: a count of 10 needs 4 + 40 bytes.
        if (offset < 8 + 4 * maps || at + offset + 4 > t.end
            || at + offset + 4 + 4 * uint64_t(b.u16(at + offset + 2)) > t.end) {
            reason = "time map " + num(i + 1) + " lies outside the time map table";
            return false;
        }
    }
    return true;
}

} // namespace

int FromBcd(uint8_t value)
{
    // Example: 0x59 gives 59, and 0x5A gives -1 because its low nibble is above 9.
    const int high = value >> 4, low = value & 0x0f;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

long long BcdSeconds(const BcdTime& time)
{
    const int h = FromBcd(time.hour), m = FromBcd(time.minute), s = FromBcd(time.second);
    // Hours are only bounded by their two BCD digits (up to 99). Example: bytes 0x01, 0x02, 0x05
    // give 3725 seconds.
    if (h < 0 || m < 0 || s < 0 || m > 59 || s > 59)
        return -1;
    return h * 3600LL + m * 60LL + s;
}

std::optional<TitleSetFacts> CheckTitleSetIfo(const uint8_t* data, size_t size, std::string& reason)
{
    const Bytes b{data, size};
    // A whole first sector guarantees that every pointer field from 0xC8 to 0xE7 lies in the
    // buffer.
    if (size < kSector || std::memcmp(data, "DVDVIDEO-VTS", 12) != 0) {
        reason = "it is not a title-set information file";
        return std::nullopt;
    }
    uint64_t chapters = 0, chains = 0, menus = 0, timeMaps = 0, menuCells = 0, menuVobus = 0, cells = 0, vobus = 0;
    if (!tableAt(b, 0xC8, true, "chapter table", chapters, reason) || !tableAt(b, 0xCC, true, "program chain table", chains, reason)
        || !tableAt(b, 0xD0, false, "menu table", menus, reason) || !tableAt(b, 0xD4, false, "time map table", timeMaps, reason)
        || !tableAt(b, 0xD8, false, "menu cell address table", menuCells, reason)
        || !tableAt(b, 0xDC, false, "menu VOBU address map", menuVobus, reason)
        || !tableAt(b, 0xE0, true, "cell address table", cells, reason)
        || !tableAt(b, 0xE4, true, "VOBU address map", vobus, reason))
        return std::nullopt;

    TitleSetFacts facts;
    Table t;
    // Optional tables are walked only when their pointer is nonzero. The menu and cell address
    // tables are checked with an 8-byte header whose last-byte field is at 4, and both VOBU maps
    // with a 4-byte header whose last-byte field is at 0.
    if (!checkChapterTable(b, chapters, reason) || !checkChainTable(b, chains, b.size, "program chain table", &facts.chains, reason)
        || (menus && !checkMenuTables(b, menus, reason)) || (timeMaps && !checkTimeMaps(b, timeMaps, reason))
        || (menuCells && !locate(b, menuCells, b.size, 4, 8, "menu cell address table", t, reason))
        || (menuVobus && !locate(b, menuVobus, b.size, 0, 4, "menu VOBU address map", t, reason))
        || !locate(b, cells, b.size, 4, 8, "cell address table", t, reason)
        || !locate(b, vobus, b.size, 0, 4, "VOBU address map", t, reason))
        return std::nullopt;
    return facts;
}

int VideoManagerTitleSets(const uint8_t* data, size_t size, std::string& reason)
{
    if (size < kSector || std::memcmp(data, "DVDVIDEO-VMG", 12) != 0) {
        reason = "it is not a video manager information file";
        return -1;
    }
    // The size check above bounds this read at 0x3E.
    return Bytes{data, size}.u16(0x3E);
}

} // namespace dvd::ifo
