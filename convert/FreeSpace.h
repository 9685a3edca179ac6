// FreeSpace: whether the output folder's file system has room for a job. A job needs twice its
// estimated size (bitrate × length) free and a small margin besides (the container's overhead,
// the file system's own needs): a short clip needs little, a long film much. Below that the batch
// holds rather than filling the disk. The free space is read with statvfs, through a replaceable
// reader, and the margin can be set.
#pragma once

#include "core/SharedTypes.h"

#include <QString>

#include <functional>
#include <optional>

namespace convert {

// The bytes free to an unprivileged writer on the file system holding `folder`; nullopt when it
// cannot be read (the folder is missing, say): then nothing holds.
std::optional<qint64> FreeBytesOf(const QString& folder);

// A job's estimated output size: its video and audio bitrates over its length; 0 when one of
// them is unknown (a profile with a fixed target, a source of unknown length).
qint64 EstimatedBytes(const intputrec& job);

// "1.0 GiB", "18.3 MiB", "512 KiB", "0 B".
QString BytesText(qint64 bytes);

class FreeSpace {
public:
    using Reader = std::function<std::optional<qint64>(const QString& folder)>;
    static constexpr qint64 DefaultMargin = qint64(32) << 20;

    void setReader(Reader reader) { reader_ = std::move(reader); }
    void setMargin(qint64 bytes) { margin_ = bytes; }
    qint64 margin() const { return margin_; }

    // What a job of that estimated size needs free before it starts.
    qint64 needed(qint64 estimatedBytes) const;
    // Why a job writing into `folder` must wait, for the user; nullopt while there is room.
    std::optional<QString> shortage(const QString& folder, qint64 estimatedBytes) const;
    // The same for jobs that together still keep `reserveBytes` free for themselves (twice what
    // each is yet to write): they need that and the margin.
    std::optional<QString> shortageFor(const QString& folder, qint64 reserveBytes) const;
    // The free bytes of the folder's file system; nullopt when they cannot be read.
    std::optional<qint64> freeBytes(const QString& folder) const { return reader_ ? reader_(folder) : std::nullopt; }

private:
    Reader reader_ = FreeBytesOf;
    qint64 margin_ = DefaultMargin;
};

} // namespace convert
