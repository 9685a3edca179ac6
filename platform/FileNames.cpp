/*
 * Converts file names between the system's raw bytes and QString without losing anything: bytes
 * that are not valid UTF-8 are carried as lone low surrogates U+DC80–U+DCFF, and toBytes turns
 * those back into the same bytes. forDisplay and hasStrayBytes find or mask such characters.
 * absolutePath and strayEntries read names through the same decoding, and unusableSourceReason
 * turns down undecodable names and non-file sources.
 */
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filenames {

namespace {

// Length of the valid UTF-8 sequence at `i`, 0 when the byte there starts none.
int sequenceLength(QByteArrayView b, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    // The lead byte gives the length, its payload bits and the least value of that length.
    struct Lead {
        unsigned char mask, tag;
        int len;
        char32_t least;
    };
    // For C3 A9 the first entry matches (C3 & E0 == C0), giving payload 0x03 and then cp = 0x03<<6
    // | 0x29 = 0xE9, which is at least 0x80, so the length is 2; the overlong C0 80 decodes to 0
    // and returns 0.
    static constexpr Lead leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Lead* lead = std::find_if(std::begin(leads), std::end(leads), [c](const Lead& l) { return (c & l.mask) == l.tag; });
    if (lead == std::end(leads))
        return 0;
    const int len = lead->len;
    const char32_t least = lead->least;
    char32_t cp = c & static_cast<unsigned char>(~lead->mask);
    // A sequence cut off by the end of the data counts as invalid, so only its lead byte is
    // escaped and decoding resumes at the next byte.
    if (i + len > b.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString fromBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int len = sequenceLength(bytes, i);
        if (len == 0) {
            // "a\xFFb" becomes 'a', U+DCFF, 'b'. Bytes below 0x80 always count as valid, so
            // escapes never fall below U+DC80.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.data() + i, len);
            i += len;
        }
    }
    return text;
}

QByteArray toBytes(const QString& name)
{
    QByteArray bytes;
    qsizetype from = 0;
    // The loop runs one step past the end so the last run of ordinary text is encoded too.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        // A low surrogate right after a high one is half of a real pair and stays text; UTF-8
        // cannot encode surrogates, so only unpaired ones in this range can have come from
        // fromBytes.
        const bool stray = i < name.size() && name[i].isLowSurrogate() && name[i].unicode() >= 0xDC80
                           && name[i].unicode() <= 0xDCFF && !(i > 0 && name[i - 1].isHighSurrogate());
        if (i == name.size() || stray) {
            bytes += QStringView(name).mid(from, i - from).toUtf8();
            if (stray)
                bytes += char(name[i].unicode() - 0xDC00);
            from = i + 1;
        }
    }
    return bytes;
}

bool hasStrayBytes(const QString& name)
{
    // True for any unpaired surrogate, whether or not it is an escaped byte.
    return forDisplay(name) != name;
}

QString forDisplay(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;  // a pair: one character beyond the basic plane
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString absolutePath(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the path
    // fits; any other error falls back to Qt's current path.
    QByteArray cwd(4096, '\0');
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return QDir::cleanPath(QDir::currentPath() + u'/' + path);
        cwd.resize(cwd.size() * 2);
    }
    // Decoding with fromBytes keeps the bytes of a non-UTF-8 folder, so toBytes gives back the
    // real path.
    return QDir::cleanPath(fromBytes(cwd.constData()) + u'/' + path);
}

QStringList strayEntries(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = fromBytes(entry->d_name);
        if (hasStrayBytes(name))
            names.append(name);
    }
    ::closedir(dir);
    // readdir returns entries in directory order; sorting makes the list the same on every call.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QString> unusableSourceReason(const QString& path)
{
    if (hasStrayBytes(path))
        return NotUtf8Reason;
    struct stat st;
    // A path that cannot be stat'ed gets no reason here.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    return std::nullopt;  // a regular file, or a folder, which the probe turns down itself
}

} // namespace filenames
