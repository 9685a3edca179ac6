/*
 * Derives parts of a DVD row's locator from its IFO path (the title-set digits and the disc
 * folder) and maps a second of a title to a sector by linear interpolation over the chapter-mode
 * cell time table.
 */
#include "dvd/DvdReference.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace dvd {

QString TitleSetNumberText(const QString& ifoPath)
{
    return QFileInfo(ifoPath).fileName().mid(4, 2);
}

QString DiscRoot(const QString& ifoPath)
{
    const QFileInfo info(ifoPath);
    const QString folder = QDir::cleanPath(info.absolutePath());
    if (QFileInfo(folder).fileName().compare(QLatin1String("video_ts"), Qt::CaseInsensitive) != 0)
        return folder;
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    // A "video_ts" folder at the top of the tree, such as "/VIDEO_TS", has its slash at index 0
    // and gives "/".
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

qint64 SecondToSector(const QVector<CellTimeEntry>& table, qint32 a)
{
    for (const CellTimeEntry& e : table) {
        if (e.IsTitleMarker)
            continue;
        // Example: FirstSector 1000, LastSector 2000, StartSecond 10, EndSecond 20 and a = 15 give
        // 5 * 1000 / 10 = 500, so sector 1500.
        if (e.StartSecond < a && a < e.EndSecond) {
            // MulDiv: 64-bit product, quotient rounded to the nearest integer.
            const double q = static_cast<double>(static_cast<qint64>(a - e.StartSecond) * (e.LastSector - e.FirstSector))
                             / static_cast<double>(e.EndSecond - e.StartSecond);
            return e.FirstSector + static_cast<qint64>(std::llround(q));
        }
    }
    return 0;
}

} // namespace dvd
