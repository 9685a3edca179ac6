#include "transcoder/VtsLocator.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace transcoder {

namespace {

const char kScheme[] = "vts://";
constexpr size_t kSchemeLength = sizeof kScheme - 1;

bool parseDecimal(const std::string& s, long long& out)
{
    // At most 12 digits keeps the value below 10^12, well inside long long, so the loop cannot
    // overflow; empty text, signs and blanks are refused.
    if (s.empty() || s.size() > 12)
        return false;
    out = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool isAudioId(int id)
{
    // 0 stands for no stream and passes both checks; any other id must lie in one of the listed
    // ranges.
    return id == 0 || (id >= 0x80 && id <= 0xA7) || (id >= 0xC0 && id <= 0xDF);
}

bool isSubpictureId(int id)
{
    return id == 0 || (id >= 0x20 && id <= 0x3F);
}

} // namespace

bool IsVtsLocator(const std::string& text)
{
    // On a text shorter than the scheme, compare uses what there is and reports a mismatch, so no
    // bounds check is needed.
    return text.compare(0, kSchemeLength, kScheme) == 0;
}

int ParseStreamId(const std::string& s)
{
    if (s == "0")
        return 0;
    // Only "0x" or "0X" followed by one to four hex digits is taken, so the result is at most
    // 0xFFFF; "0x" alone, "00" and decimal ids give -1.
    if (s.size() < 3 || s.size() > 6 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return -1;
    int out = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        if (c >= '0' && c <= '9')
            out = out * 16 + (c - '0');
        else if (c >= 'a' && c <= 'f')
            out = out * 16 + (c - 'a' + 10);
        else
            return -1;
    }
    return out;
}

std::string StreamIdText(int id)
{
    if (id == 0)
        return "0";
    char buf[16];
    // %02X pads to two upper-case digits: 8 prints as "0x08", which ParseStreamId reads back as 8.
    std::snprintf(buf, sizeof buf, "0x%02X", id);
    return buf;
}

std::optional<VtsLocator> ParseVtsLocator(const std::string& text, std::string& error)
{
    const std::string form = " (expected vts://VV*S*E*A*U*/ROOT)";
    if (!IsVtsLocator(text)) {
        error = "not a DVD reference" + form;
        return std::nullopt;
    }
    // Five fields end at the first five stars; ROOT is everything after the "/" that follows,
    // stars and blanks included.
    std::vector<std::string> fields;
    size_t pos = kSchemeLength;
    for (int i = 0; i < 5; ++i) {
        const size_t star = text.find('*', pos);
        if (star == std::string::npos) {
            error = "DVD reference \"" + text + "\" has fewer than six fields" + form;
            return std::nullopt;
        }
        fields.push_back(text.substr(pos, star - pos));
        pos = star + 1;
    }
    // pos at the end means the text stops right after the fifth star.
    if (pos >= text.size() || text[pos] != '/') {
        error = "DVD reference \"" + text + "\" lacks \"*/\" before its root folder" + form;
        return std::nullopt;
    }
    VtsLocator l;
    // Everything after the slash, possibly nothing.
    l.root = text.substr(pos + 1);

    long long titleSet = 0;
    // parseDecimal accepts leading zeros, so "1" and "01" both give title set 1; printing always
    // writes two digits.
    if (!parseDecimal(fields[0], titleSet) || titleSet < 1 || titleSet > 99) {
        error = "DVD reference: title set \"" + fields[0] + "\" is not a number from 01 to 99";
        return std::nullopt;
    }
    l.titleSet = static_cast<int>(titleSet);
    if (!parseDecimal(fields[1], l.start)) {
        error = "DVD reference: start sector \"" + fields[1] + "\" is not a non-negative whole number";
        return std::nullopt;
    }
    if (!parseDecimal(fields[2], l.end)) {
        error = "DVD reference: end sector \"" + fields[2] + "\" is not a non-negative whole number";
        return std::nullopt;
    }
    // Equal start and end is allowed: the range is inclusive, so that is one sector.
    if (l.end < l.start) {
        error = "DVD reference: end sector " + fields[2] + " lies before start sector " + fields[1];
        return std::nullopt;
    }
    l.audioId = ParseStreamId(fields[3]);
    // A negative result means ParseStreamId refused the text; a parsed id outside the audio
    // ranges, such as 0x20, is refused as well.
    if (l.audioId < 0 || !isAudioId(l.audioId)) {
        error = "DVD reference: audio id \"" + fields[3] + "\" is not 0 or a hex audio stream id such as 0x80";
        return std::nullopt;
    }
    l.subpictureId = ParseStreamId(fields[4]);
    if (l.subpictureId < 0 || !isSubpictureId(l.subpictureId)) {
        error = "DVD reference: subtitle id \"" + fields[4] + "\" is not 0 or a hex subpicture id from 0x20 to 0x3F";
        return std::nullopt;
    }
    return l;
}

std::string PrintVtsLocator(const VtsLocator& l)
{
    char titleSet[8];
    // Title set 5 prints as "05".
    std::snprintf(titleSet, sizeof titleSet, "%02d", l.titleSet);
    return kScheme + std::string(titleSet) + "*" + std::to_string(l.start) + "*" + std::to_string(l.end) + "*"
           + StreamIdText(l.audioId) + "*" + StreamIdText(l.subpictureId) + "*/" + l.root;
}

} // namespace transcoder
