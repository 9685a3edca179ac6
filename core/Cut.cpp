/*
 * Parses and formats the millisecond times of a cut and checks a cut against a source length.
 * ParseTime strips blanks, splits off up to three decimals, then folds up to three colon fields
 * into seconds. FormatTime writes the reverse form, and LengthMs and Problem work on the optional
 * start and end.
 */
#include "core/Cut.h"

#include <cstdio>
#include <vector>

namespace cut {

namespace {

bool allDigits(std::string_view s)
{
    // Empty text is not digits, so an empty field, as in "1::05" or "12.", fails.
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A field of digits as a number; -1 when it is too long to be a time.
int64_t number(std::string_view s)
{
    // At most nine digits (999999999) keeps n far inside int64_t; callers treat the -1 as a
    // failure.
    if (s.size() > 9)
        return -1;
    int64_t n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

std::optional<int64_t> fail(std::string* error, std::string_view text)
{
    if (error)
        *error = "\"" + std::string(text) + "\" is not a time; type it as HH:MM:SS.mmm";
    return std::nullopt;
}

} // namespace

std::optional<int64_t> ParseTime(std::string_view text, std::string* error)
{
    const std::string_view original = text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // The sign is tested after trimming, so " -5" gets the negative message rather than the
    // general one.
    if (!text.empty() && text.front() == '-') {
        if (error)
            *error = "\"" + std::string(original) + "\" is negative; a time counts from the start at 00:00:00.000";
        return std::nullopt;
    }
    int64_t fraction = 0;
    const size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view digits = text.substr(dot + 1);
        if (!allDigits(digits) || digits.size() > 3)
            return fail(error, original);
        fraction = number(digits);
        // Decimals scale to milliseconds: ".5" gives 5 times 10 times 10 = 500, and ".25" gives
        // 250.
        for (size_t i = digits.size(); i < 3; ++i)
            fraction *= 10;
        text = text.substr(0, dot);
    }
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (;;) {
        const size_t colon = text.find(':', from);
        fields.push_back(text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos)
            break;
        from = colon + 1;
    }
    // With no colon the one field is whole seconds, e.g. "90" is 90000 ms.
    if (fields.size() > 3)
        return fail(error, original);
    int64_t seconds = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!allDigits(fields[i]))
            return fail(error, original);
        const int64_t v = number(fields[i]);
        // Only the leading field may exceed its unit; below it minutes and seconds stay under 60.
        if (v < 0 || (i > 0 && (v >= 60 || fields[i].size() != 2)))
            return fail(error, original);
        // "1:02:03.25" folds as (1*60+2)*60+3 = 3723 s and is returned as 3723250 ms.
        seconds = seconds * 60 + v;
    }
    return seconds * 1000 + fraction;
}

std::string FormatTime(int64_t ms)
{
    // Negative input prints as 00:00:00.000; 3723250 gives "01:02:03.250".
    if (ms < 0)
        ms = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return buf;
}

std::optional<int64_t> LengthMs(const Cut& cut, std::optional<int64_t> fullMs)
{
    const int64_t start = cut.startMs.value_or(0);
    std::optional<int64_t> end = cut.endMs;
    // A known length caps the end: start 10000 with an open end on a 60000 source keeps 50000.
    if (fullMs && (!end || *end > *fullMs))
        end = fullMs;
    if (!end)
        return std::nullopt;
    // An end at or before the start gives 0, not a negative length.
    return *end > start ? *end - start : 0;
}

std::optional<std::string> Problem(const Cut& cut, std::optional<int64_t> fullMs)
{
    // The checks run in this order, and the first that fails is the one reported.
    if ((cut.startMs && *cut.startMs < 0) || (cut.endMs && *cut.endMs < 0))
        return "A time cannot be negative!";
    if (cut.startMs && cut.endMs && *cut.startMs >= *cut.endMs)
        return "The start must come before the end!";
    if (fullMs && cut.endMs && *cut.endMs > *fullMs)
        return "The end lies past the length (" + FormatTime(*fullMs) + ")!";
    if (fullMs && cut.startMs && *cut.startMs >= *fullMs)
        return "The start lies past the length (" + FormatTime(*fullMs) + ")!";
    return std::nullopt;
}

} // namespace cut
