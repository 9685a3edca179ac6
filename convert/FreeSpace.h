// FreeSpace: whether the output folder's file system has room for a job. A job needs the larger
// of a fixed minimum (1 GiB) and twice its estimated size (bitrate × length) free; below that the
// batch holds rather than filling the disk. The free space is read with statvfs, through a
// replaceable reader, and the minimum can be set (tests on a small file system).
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
    static constexpr qint64 DefaultMinimum = qint64(1) << 30;

    void setReader(Reader reader) { reader_ = std::move(reader); }
    qint64 minimum() const { return minimum_; }

    // What a job of that estimated size needs free.
    qint64 needed(qint64 estimatedBytes) const;
    // Why a job writing into `folder` must wait, for the user; nullopt while there is room.
    std::optional<QString> shortage(const QString& folder, qint64 estimatedBytes) const;

private:
    Reader reader_ = FreeBytesOf;
    qint64 minimum_ = DefaultMinimum;
};

} // namespace convert
