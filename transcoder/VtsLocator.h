// The "vts://" locator: the input text of a DVD job and of a DVD preview, written by the window
// and read by register.dat and the preview player, all through this one parser:
//     "vts://" VV "*" S "*" E "*" A "*" U "*/" ROOT
// VV the title set (01..99), S and E the first and last sector of its title VOBs (inclusive),
// A the audio stream's MPEG-PS id ("0x80"; "0" = none), U the subpicture id ("0x20"; "0" =
// none) and ROOT the folder holding VIDEO_TS (or VIDEO_TS itself, an IFO in it, a disc image
// or a device; may be empty). Standard C++ only.
#pragma once

#include <optional>
#include <string>

namespace transcoder {

struct VtsLocator {
    int titleSet = 0;       // VV, 1..99
    long long start = 0;    // S, first sector (2048 bytes) of the title set's VOBs
    long long end = 0;      // E, last sector, inclusive
    int audioId = 0;        // A: 0x80..0xA7 (AC3, DTS, LPCM) or 0xC0..0xDF (MPEG); 0 = no audio
    int subpictureId = 0;   // U: 0x20..0x3F; 0 = none
    std::string root;       // ROOT

    bool operator==(const VtsLocator&) const = default;
};

bool IsVtsLocator(const std::string& text);

// nullopt with a one-line reason when the text is not a well-formed locator.
std::optional<VtsLocator> ParseVtsLocator(const std::string& text, std::string& error);

// The locator's text: two-digit title set, decimal sectors, ids as "0x80" (upper-case digits)
// or "0". ParseVtsLocator reads it back unchanged.
std::string PrintVtsLocator(const VtsLocator& locator);

// A stream id text: "0x80" (either case) gives 0x80, "0" gives 0; -1 when it is neither.
int ParseStreamId(const std::string& text);
// 0x80 gives "0x80", 0 gives "0".
std::string StreamIdText(int id);

} // namespace transcoder
