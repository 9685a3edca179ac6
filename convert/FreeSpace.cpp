/*
 * Reads the free space of a folder's file system, estimates a job's output size from its bitrate
 * options and length, writes byte counts for the user and decides whether a folder has room.
 * shortage() doubles the estimate and hands it to shortageFor(), which adds the margin and
 * compares the total with what the reader reports. A folder whose free space cannot be read never
 * holds a job back.
 */
#include "convert/FreeSpace.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <sys/statvfs.h>

namespace convert {
namespace {

// The number after `flag` in an option piece (" -b 799000 "), or 0.
qint64 numberAfter(const QString& piece, const QString& flag)
{
    // A dash-led token, then blanks and digits, at the start or after a blank. The token must
    // equal `flag` exactly, so "-ab 128000" never answers "-b".
    static const QRegularExpression number(QStringLiteral("(?:^|\\s)(-\\S+)\\s+(\\d+)"));
    for (auto it = number.globalMatch(piece); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == flag)
            return m.captured(2).toLongLong();
    }
    return 0;
}

} // namespace

std::optional<qint64> FreeBytesOf(const QString& folder)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    // Available blocks times fragment size gives bytes.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

qint64 EstimatedBytes(const intputrec& job)
{
    const qint64 video = numberAfter(job.VideoRateArg, QStringLiteral("-b"));
    const qint64 audio = numberAfter(job.AudioRateArg, QStringLiteral("-ab"));
    if (job.DurationSec <= 0 || (video <= 0 && audio <= 0))
        return 0;
    // Bits per second over 8, times seconds. For example, 799000 + 128000 gives 115875 bytes a
    // second, or 6952500 bytes over 60 s. When only one rate is found, the estimate rests on it
    // alone.
    return (video + audio) / 8 * job.DurationSec;
}

QString BytesText(qint64 bytes)
{
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(std::max<qint64>(bytes, 0));
    double value = double(bytes);
    int unit = -1;
    // Stops at TiB. For example, 1536 gives "1.5 KiB" and 157286400 gives "150 MiB", with no
    // decimal from 100 up.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 100 ? 1 : 0).arg(QLatin1String(units[unit]));
}

qint64 FreeSpace::needed(qint64 estimatedBytes) const
{
    // A negative estimate counts as 0. For example, 100 MiB needs 200 MiB plus the default 32 MiB
    // margin.
    return 2 * std::max<qint64>(estimatedBytes, 0) + margin_;
}

std::optional<QString> FreeSpace::shortage(const QString& folder, qint64 estimatedBytes) const
{
    return shortageFor(folder, 2 * std::max<qint64>(estimatedBytes, 0));
}

std::optional<QString> FreeSpace::shortageFor(const QString& folder, qint64 reserveBytes) const
{
    const std::optional<qint64> free = freeBytes(folder);
    const qint64 need = std::max<qint64>(reserveBytes, 0) + margin_;
    // An unknown free size never blocks.
    if (!free || *free >= need)
        return std::nullopt;
    return QStringLiteral("only %1 free, %2 needed in %3").arg(BytesText(*free), BytesText(need), folder);
}

} // namespace convert
