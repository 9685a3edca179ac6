// A small file system that is full: a tmpfs mounted on a folder inside a test's temporary
// folder, filled up after the files a test puts there first. Mounting needs the right to mount
// (root); without it `mounted()` is false and the test skips. The mount goes with the object.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace fixtures {

class FullDisk {
public:
    // Makes the folder `dir` and mounts an empty tmpfs of `size` (as mount's "size=" option) on it.
    explicit FullDisk(QString dir, const char* size = "64k") : dir_(std::move(dir))
    {
        QDir().mkpath(dir_);
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_)
            reason_ = QStringLiteral("cannot mount a tmpfs on %1 (%2): run as root to test a full disk")
                          .arg(dir_, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Grows (or shrinks) the mounted file system: room returns without a file removed.
    bool resize(const char* size)
    {
        const QByteArray options = QByteArray("size=") + size;
        return ::mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", MS_REMOUNT, options.constData()) == 0;
    }
    QString reason() const { return reason_; }

    // Writes a filler file until the file system refuses: afterwards no write of even one
    // byte succeeds. False when the disk did not fill.
    bool fill()
    {
        QFile filler(dir_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        // A part of the last block may have fitted: fill byte by byte to the end.
        while (filler.write("x", 1) == 1) {
        }
        return filler.error() != QFileDevice::NoError;
    }

private:
    QString dir_;
    bool mounted_ = false;
    QString reason_;
};

} // namespace fixtures
