/*
 * Reads a DVD title set's VOB sectors for a locator through libdvdread, and derives the palette
 * and first packet offsets a decoder needs beside them. open resolves the root and checks the
 * title set count and the title set's IFO. It also takes the subpicture palette and bounds the
 * sector range. readHead then buffers the first sectors, rejects scrambled ones and looks further
 * for the first audio and subpicture packets. next hands out that buffer first and then chunks of
 * 512 sectors up to the end sector; the calls go open, readHead, next. Free functions resolve root
 * paths and format the palette as RGB text.
 */
#include "transcoder/DvdSectorReader.h"

#include "dvd/IfoCheck.h"
#include "transcoder/MpegPs.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dvdread/dvd_reader.h>

namespace transcoder {

namespace {

// A DVD sector is 2048 bytes. Each read takes up to 512 sectors, that is 1 MiB.
constexpr size_t kSector = 2048;
constexpr long long kChunkSectors = 512;

// libdvdread's messages go through here instead of stdout; the last error (kept per reader)
// goes into the reason line.
void logToState(void* priv, dvd_logger_level_t level, const char* fmt, va_list args)
{
    // Only error-level messages are kept. priv points at the reader's own dvdLog_, and longer
    // messages are cut to 511 characters.
    if (level != DVD_LOGGER_LEVEL_ERROR || !priv)
        return;
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    std::string s = buf;
    // Trailing CR and LF are stripped so the message fits into a one-line reason.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    *static_cast<std::string*>(priv) = s;
}

const dvd_logger_cb g_logger = {logToState};

bool isDir(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of a folder whose name equals `name` ignoring case, or "".
std::string findEntry(const std::string& dir, const char* name)
{
    std::string found;
    // An empty dir means "/". The first case-insensitive match is returned as spelled on disk, for
    // example "video_ts".
    if (DIR* d = opendir(dir.empty() ? "/" : dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, name) == 0) {
                found = e->d_name;
                break;
            }
        closedir(d);
    }
    return found;
}

std::string baseName(const std::string& p)
{
    const size_t s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

std::string parentOf(const std::string& p)
{
    // For example, "a" gives ".", "/x" gives "/", and "/a/b" gives "/a".
    const size_t s = p.find_last_of('/');
    if (s == std::string::npos)
        return ".";
    return s == 0 ? std::string("/") : p.substr(0, s);
}

// A whole small file of the title set (an IFO or its BUP) read through libdvdread, which finds
// it in a folder, an image or on a device alike. Empty when it cannot be read.
std::vector<uint8_t> readInfoFile(dvd_reader_t* dvd, int titleSet, dvd_read_domain_t domain)
{
    std::vector<uint8_t> bytes;
    dvd_file_t* f = DVDOpenFile(dvd, titleSet, domain);
    if (!f)
        return bytes;
    const ssize_t blocks = DVDFileSize(f);
    // Information files are a few hundred kB; a size beyond 16 MB is not one.
    if (blocks > 0 && blocks <= 8192) {
        bytes.resize(static_cast<size_t>(blocks) * kSector);
        const ssize_t got = DVDReadBytes(f, bytes.data(), bytes.size());
        // A short read keeps only the bytes actually read; a failed read leaves the result empty.
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    DVDCloseFile(f);
    return bytes;
}

} // namespace

std::string ResolveDvdRoot(const std::string& root, std::string& error)
{
    // An empty ROOT comes from an IFO path without a folder above VIDEO_TS: the file-system
    // root when it holds VIDEO_TS, else the current directory.
    std::string r = root;
    if (r.empty())
        r = findEntry("/", "VIDEO_TS").empty() ? "." : "/";
    // Trailing slashes are dropped, but a lone "/" is kept.
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    struct stat st;
    if (stat(r.c_str(), &st) != 0) {
        error = "DVD root \"" + r + "\" does not exist";
        return {};
    }
    if (S_ISREG(st.st_mode)) {
        const std::string name = baseName(r);
        // The suffix test ignores case. For example, /d/VIDEO_TS/VTS_01_0.IFO resolves to /d.
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".ifo") == 0)
            r = parentOf(parentOf(r));  // an IFO file: the folder above its VIDEO_TS
        else
            return r;  // a disc image
    } else if (S_ISBLK(st.st_mode)) {
        return r;
    }
    if (!isDir(r)) {
        error = "DVD root \"" + r + "\" is neither a folder, a disc image nor a device";
        return {};
    }
    // A path that names VIDEO_TS itself steps up to its parent.
    if (strcasecmp(baseName(r).c_str(), "VIDEO_TS") == 0)
        r = parentOf(r);
    const std::string ts = findEntry(r, "VIDEO_TS");
    // The root "/" is joined as "", so the path becomes "/VIDEO_TS" and not "//VIDEO_TS".
    if (ts.empty() || !isDir((r == "/" ? "" : r) + "/" + ts)) {
        error = "no DVD at \"" + r + "\": it holds no VIDEO_TS folder";
        return {};
    }
    return r;
}

DvdSectorReader::~DvdSectorReader()
{
    // The title file is closed before the reader it was opened from.
    if (file_)
        DVDCloseFile(file_);
    if (dvd_)
        DVDClose(dvd_);
}

bool DvdSectorReader::open(const VtsLocator& locator, std::string& error, DvdFailure& failure)
{
    // failure is preset to NoSuchInput, so every early return reports that unless a later step
    // changes it.
    failure = DvdFailure::NoSuchInput;
    locator_ = locator;
    rootPath_ = ResolveDvdRoot(locator.root, error);
    if (rootPath_.empty())
        return false;
    // dvdLog_ is the logger's priv, so libdvdread's error lands in this reader's message.
    dvd_ = DVDOpen2(&dvdLog_, &g_logger, rootPath_.c_str());
    if (!dvd_) {
        error = "no DVD at \"" + rootPath_ + "\"" + (dvdLog_.empty() ? "" : ": " + dvdLog_);
        return false;
    }
    const std::string set = "title set " + std::to_string(locator.titleSet);
    const std::string disc = "the DVD at \"" + rootPath_ + "\"";
    std::string why;
    // The title set count comes from VIDEO_TS.IFO; its backup is tried when the first copy fails
    // the check.
    std::vector<uint8_t> vmg = readInfoFile(dvd_, 0, DVD_READ_INFO_FILE);
    int sets = dvd::ifo::VideoManagerTitleSets(vmg.data(), vmg.size(), why);
    if (sets < 0) {
        vmg = readInfoFile(dvd_, 0, DVD_READ_INFO_BACKUP_FILE);
        sets = dvd::ifo::VideoManagerTitleSets(vmg.data(), vmg.size(), why);
    }
    if (sets < 0) {
        error = "no DVD at \"" + rootPath_ + "\": its VIDEO_TS.IFO cannot be read";
        return false;
    }
    // For example, with sets equal to 3, title set 4 is refused.
    if (locator.titleSet > sets) {
        error = set + " does not exist on " + disc + " (it has " + std::to_string(sets) + ")";
        return false;
    }
    // The reader takes what it needs from the IFO itself, once the checker has walked it;
    // libdvdread only reads files and sectors here.
    const std::vector<uint8_t> ifo = readInfoFile(dvd_, locator.titleSet, DVD_READ_INFO_FILE);
    if (ifo.empty()) {
        error = set + " of " + disc + " cannot be read";
        return false;
    }
    const std::optional<dvd::ifo::TitleSetFacts> facts = dvd::ifo::CheckTitleSetIfo(ifo.data(), ifo.size(), why);
    if (!facts) {
        failure = DvdFailure::Damaged;
        error = set + " of " + disc + " is damaged: " + why;
        return false;
    }
    // The palette of the chain whose cells hold the start sector (else the first).
    const dvd::ifo::Chain* chosen = nullptr;
    // Chains are taken in order, and `!chosen` keeps the first whose cell covers start. For
    // example, start 1000 picks the chain with the cell 900..1200, even if a later chain also
    // covers it.
    for (const dvd::ifo::Chain& chain : facts->chains)
        for (const dvd::ifo::Cell& cell : chain.cells)
            if (!chosen && cell.firstSector <= locator.start && locator.start <= cell.lastSector)
                chosen = &chain;
    if (!chosen && !facts->chains.empty())
        chosen = &facts->chains.front();
    if (chosen) {
        // Each of the 16 entries is converted from YCrCb to RGB.
        for (size_t i = 0; i < palette_.size(); ++i)
            palette_[i] = PaletteEntryRgb(chosen->palette[i]);
        hasPalette_ = true;
    }

    file_ = DVDOpenFile(dvd_, locator.titleSet, DVD_READ_TITLE_VOBS);
    if (!file_) {
        error = set + " of " + disc + " has no title VOBs";
        return false;
    }
    const ssize_t size = DVDFileSize(file_);
    // size counts sectors and end is inclusive, so a title set of 1000 sectors allows an end up to
    // 999.
    if (size <= 0 || locator.end >= size) {
        error = "sectors " + std::to_string(locator.start) + " to " + std::to_string(locator.end) + " lie beyond " + set
                + "'s " + std::to_string(size > 0 ? size : 0) + " sectors";
        return false;
    }
    nextSector_ = locator.start;
    endSector_ = locator.end;
    failure = DvdFailure::None;
    return true;
}

bool DvdSectorReader::readHead(long long sectors, long long lookAheadSectors, const std::function<bool()>& stopped,
                               std::string& error, DvdFailure& failure)
{
    failure = DvdFailure::None;
    // The head is capped at what the range holds. For example, start 100 and end 149 give 50
    // sectors even when 512 are asked for.
    const long long headSectors = std::min(sectors, endSector_ - nextSector_ + 1);
    head_.resize(static_cast<size_t>(headSectors) * kSector);
    long long got = 0;
    while (got < headSectors) {
        const long long n = std::min(kChunkSectors, headSectors - got);
        // DVDReadBlocks may return fewer blocks than asked for. got advances by r, and a result of
        // zero or less ends reading with ReadError.
        const ssize_t r = DVDReadBlocks(file_, static_cast<int>(nextSector_ + got), static_cast<size_t>(n),
                                        head_.data() + got * kSector);
        if (r <= 0) {
            failure = DvdFailure::ReadError;
            error = "cannot read sector " + std::to_string(nextSector_ + got) + " of title set "
                    + std::to_string(locator_.titleSet) + " on the DVD at \"" + rootPath_ + "\"";
            return false;
        }
        got += r;
    }
    // Only the head is examined for scrambling.
    if (anyScrambled(head_.data(), head_.size())) {
        failure = DvdFailure::Encrypted;
        error = "the DVD at \"" + rootPath_ + "\" is encrypted (CSS); it cannot be read without libdvdcss, which Debian does not ship";
        return false;
    }
    const int audioId = locator_.audioId, subId = locator_.subpictureId;
    // An id of 0 means no such stream is wanted, and its offset stays -1.
    if (audioId)
        audioOffset_ = firstPacketOffset(head_.data(), head_.size(), audioId);
    if (subId)
        subOffset_ = firstPacketOffset(head_.data(), head_.size(), subId);
    // A stream whose first packet lies beyond the head: search further without keeping.
    std::vector<uint8_t> buf(kChunkSectors * kSector);
    // nextSector_ is still the range start here, so the look-ahead limit counts from the start and
    // includes the head. The search stops at the end sector, at the limit, or once every wanted
    // packet is found.
    for (long long s = nextSector_ + headSectors;
         s <= endSector_ && s < nextSector_ + lookAheadSectors && ((audioId && audioOffset_ < 0) || (subId && subOffset_ < 0));) {
        if (stopped && stopped()) {
            failure = DvdFailure::Stopped;
            error = "stopped";
            return false;
        }
        const long long n = std::min(kChunkSectors, endSector_ - s + 1);
        const ssize_t r = DVDReadBlocks(file_, static_cast<int>(s), static_cast<size_t>(n), buf.data());
        // A read error only ends the search; the offsets not yet found stay -1.
        if (r <= 0)
            break;
        // Offsets are relative to the range start. For example, for s equal to start plus 600,
        // base is 600 × 2048, and the packet's offset within the buffer is added to it.
        const long long base = (s - nextSector_) * static_cast<long long>(kSector);
        const size_t bytes = static_cast<size_t>(r) * kSector;
        if (audioId && audioOffset_ < 0)
            if (const long long o = firstPacketOffset(buf.data(), bytes, audioId); o >= 0)
                audioOffset_ = base + o;
        if (subId && subOffset_ < 0)
            if (const long long o = firstPacketOffset(buf.data(), bytes, subId); o >= 0)
                subOffset_ = base + o;
        s += r;
    }
    return true;
}

bool DvdSectorReader::next(std::vector<uint8_t>& chunk, std::string& error)
{
    chunk.clear();
    // The first call hands out the head by swap, without a copy, and moves nextSector_ past it.
    if (!headGiven_) {
        headGiven_ = true;
        nextSector_ += static_cast<long long>(head_.size() / kSector);
        chunk.swap(head_);
        return true;
    }
    // Past the end sector the call returns true with an empty chunk, which marks the end.
    if (nextSector_ > endSector_)
        return true;
    const long long n = std::min(kChunkSectors, endSector_ - nextSector_ + 1);
    chunk.resize(static_cast<size_t>(n) * kSector);
    const ssize_t r = DVDReadBlocks(file_, static_cast<int>(nextSector_), static_cast<size_t>(n), chunk.data());
    if (r <= 0) {
        error = "cannot read sector " + std::to_string(nextSector_) + " of the DVD at \"" + rootPath_ + "\"";
        chunk.clear();
        return false;
    }
    // A short read is trimmed to the whole sectors actually read.
    chunk.resize(static_cast<size_t>(r) * kSector);
    nextSector_ += r;
    return true;
}

long long DvdSectorReader::firstPacket(int psId) const
{
    // psId 0 never matches, even when the locator's id is also 0.
    if (psId && psId == locator_.audioId)
        return audioOffset_;
    if (psId && psId == locator_.subpictureId)
        return subOffset_;
    return -1;
}

} // namespace transcoder

namespace transcoder {

uint32_t PaletteEntryRgb(uint32_t entry)
{
    // The entry is read as 0x00YYCrCb, with video-range Y from 16 to 235, and converted to
    // full-range RGB. For example, Y=235 with Cr=Cb=128 gives 1.164 × 219 ≈ 254.9, that is 255,
    // white; Y=16 gives 0, black.
    const double y = (entry >> 16) & 0xFF, cr = (entry >> 8) & 0xFF, cb = entry & 0xFF;
    // Adding 0.5 before clamping to 0..255 rounds to the nearest value.
    auto clamp = [](double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    const uint32_t r = clamp(1.164 * (y - 16) + 1.596 * (cr - 128));
    const uint32_t g = clamp(1.164 * (y - 16) - 0.813 * (cr - 128) - 0.391 * (cb - 128));
    const uint32_t b = clamp(1.164 * (y - 16) + 2.018 * (cb - 128));
    return r << 16 | g << 8 | b;
}

namespace {

std::string joined(const std::array<uint32_t, 16>& rgb, const char* separator)
{
    std::string out;
    for (size_t i = 0; i < rgb.size(); ++i) {
        char buf[8];
        // Six hex digits and the NUL fit in buf; the mask keeps only 24 bits.
        std::snprintf(buf, sizeof buf, "%06x", rgb[i] & 0xFFFFFF);
        if (i)
            out += separator;
        out += buf;
    }
    return out;
}

} // namespace

std::string PaletteOption(const std::array<uint32_t, 16>& rgb)
{
    // For example, "000000,ffffff,..." with 16 entries.
    return joined(rgb, ",");
}

std::string PaletteExtradata(const std::array<uint32_t, 16>& rgb)
{
    // Same entries with ", " between them and a "palette: " prefix plus a final newline.
    return "palette: " + joined(rgb, ", ") + "\n";
}

} // namespace transcoder
