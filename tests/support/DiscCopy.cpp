/*
 * Copies the fixture disc's VIDEO_TS files into a test folder, then reads and rewrites bytes of a
 * title set's IFO and BUP in place. ChainOffset builds on ChainTableOffset, and both read
 * big-endian fields through be32. PatchTitleSet writes the same bytes to both files.
 */
#include "tests/support/DiscCopy.h"

#include <QDir>
#include <QFile>

namespace disccopy {

namespace {

// Reads a big-endian 32-bit value; a read that would pass the end gives 0, so a short or empty IFO
// reads as sector 0 and ChainTableOffset returns -1.
quint32 be32(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

} // namespace

QString FixtureRoot()
{
    return QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
}

bool CopyDisc(const QString& root)
{
    const QDir from(FixtureRoot() + QStringLiteral("/VIDEO_TS"));
    if (!QDir().mkpath(root + QStringLiteral("/VIDEO_TS")))
        return false;
    const QStringList files = from.entryList(QDir::Files);
    // An empty fixture folder gives false, so a test cannot go on with an empty copy.
    if (files.isEmpty())
        return false;
    // QFile::copy does not overwrite, so a root that already holds one of these files makes the
    // copy fail.
    for (const QString& f : files)
        if (!QFile::copy(from.filePath(f), root + QStringLiteral("/VIDEO_TS/") + f))
            return false;
    return true;
}

qint64 ChainTableOffset(const QByteArray& ifo)
{
    const quint32 sector = be32(ifo, 0xCC);
    // The sector number is scaled to bytes: sector 3 gives 6144.
    return sector ? qint64(sector) * 2048 : -1;
}

qint64 ChainOffset(const QByteArray& ifo, int chain)
{
    const qint64 table = ChainTableOffset(ifo);
    if (table < 0 || chain < 0 || table + 2 > ifo.size())
        return -1;
    // The chain count is a big-endian 16-bit value at the table's start.
    const int count = uchar(ifo[table]) << 8 | uchar(ifo[table + 1]);
    if (chain >= count)
        return -1;
    // Entries are 8 bytes each from table + 8, and their last four bytes hold an offset from the
    // table's start: chain 1 reads table + 20.
    return table + be32(ifo, table + 8 + 8 * chain + 4);
}

bool Patch(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    return f.write(bytes) == bytes.size();
}

QString TitleSetIfoPath(const QString& root, int titleSet, const char* extension)
{
    // Title set 1 with "BUP" gives VTS_01_0.BUP.
    return root + QStringLiteral("/VIDEO_TS/VTS_%1_0.%2").arg(titleSet, 2, 10, QLatin1Char('0')).arg(QLatin1String(extension));
}

bool PatchTitleSet(const QString& root, int titleSet, qint64 offset, const QByteArray& bytes)
{
    // Because of &&, the BUP is left as it was when the IFO write fails.
    return Patch(TitleSetIfoPath(root, titleSet, "IFO"), offset, bytes)
           && Patch(TitleSetIfoPath(root, titleSet, "BUP"), offset, bytes);
}

QByteArray ReadTitleSetIfo(const QString& root, int titleSet)
{
    QFile f(TitleSetIfoPath(root, titleSet));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace disccopy
