// A cut: the part of a source that a row converts, from a start to an end in the source's own
// time (either may be open), in milliseconds. The same plain value travels on the row record,
// in the job handed to the engine and, as "HH:MM:SS.mmm" texts, on register.dat's command line.
// Standard C++ only, so that register.dat reads the times with the program's own rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cut {

struct Cut {
    std::optional<int64_t> startMs;  // open: from the beginning
    std::optional<int64_t> endMs;    // open: to the end

    bool isSet() const { return startMs.has_value() || endMs.has_value(); }
    bool operator==(const Cut&) const = default;
};

// "HH:MM:SS.mmm" as typed: hours of any length, minutes and seconds below 60, up to three
// decimals (".5" is 500 ms); also "MM:SS[.mmm]" and plain seconds "SS[.mmm]". Blanks around are
// ignored. nullopt and `error` (one line for the user) for anything else, a sign included.
std::optional<int64_t> ParseTime(std::string_view text, std::string* error = nullptr);

// 5000 -> "00:00:05.000"; hours above 99 take more digits.
std::string FormatTime(int64_t ms);

// The length the cut keeps of a source `fullMs` long (nullopt: unknown); nullopt when an open
// end meets an unknown length. The cut is taken as valid (see Problem).
std::optional<int64_t> LengthMs(const Cut& cut, std::optional<int64_t> fullMs);

// Why the cut cannot stand on a source `fullMs` long (nullopt: unknown), as one line for the
// user; nullopt when it can. A start at or after the end, an end past the length and a start at
// or past the length are refused; with the length unknown only the order is checked.
std::optional<std::string> Problem(const Cut& cut, std::optional<int64_t> fullMs);

} // namespace cut
