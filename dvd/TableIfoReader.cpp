/*
 * Serves IfoReader entries from the public files table and logs each entry's name in calls.
 * ifoOpen hands out handles as 1-based positions in opened_. Every getter resolves its handle back
 * to a path through file() and answers 0, an empty text or no cells when the handle or index is
 * out of range.
 */
#include "dvd/TableIfoReader.h"

namespace dvd {

const IfoTable* TableIfoReader::file(int handle) const
{
    if (handle < 1 || handle > opened_.size())
        return nullptr;
    // The path is looked up on each call, so the handle reads whatever table is stored there now.
    // Opening the same path twice gives two handles.
    const auto it = files.constFind(opened_[handle - 1]);
    return it == files.constEnd() ? nullptr : &*it;
}

int TableIfoReader::ifoOpen(const QString& ifoPath)
{
    calls.append(QStringLiteral("ifoOpen"));
    if (!files.contains(ifoPath))
        return 0;
    opened_.append(ifoPath);
    return static_cast<int>(opened_.size());
}

int TableIfoReader::ifoGetNumPGCI(int handle)
{
    calls.append(QStringLiteral("ifoGetNumPGCI"));
    const IfoTable* f = file(handle);
    return f ? static_cast<int>(f->chains.size()) : 0;
}

int TableIfoReader::ifoGetNumAudio(int handle)
{
    calls.append(QStringLiteral("ifoGetNumAudio"));
    const IfoTable* f = file(handle);
    return f ? static_cast<int>(f->audio.size()) : 0;
}

QString TableIfoReader::ifoGetAudioDesc(int handle, int stream)
{
    calls.append(QStringLiteral("ifoGetAudioDesc"));
    const IfoTable* f = file(handle);
    // QStringList::value gives an empty text for a stream index out of range.
    return f ? f->audio.value(stream) : QString();
}

int TableIfoReader::ifoGetNumSubPic(int handle)
{
    calls.append(QStringLiteral("ifoGetNumSubPic"));
    const IfoTable* f = file(handle);
    return f ? static_cast<int>(f->subpictures.size()) : 0;
}

QString TableIfoReader::ifoGetSubPicDesc(int handle, int stream)
{
    calls.append(QStringLiteral("ifoGetSubPicDesc"));
    const IfoTable* f = file(handle);
    return f ? f->subpictures.value(stream) : QString();
}

int TableIfoReader::ifoGetPGCIInfo(int handle, int pgc, PgcPlaybackTime& time)
{
    calls.append(QStringLiteral("ifoGetPGCIInfo"));
    // The time is cleared first, so a bad handle or chain index leaves a zero time.
    time = {};
    const IfoTable* f = file(handle);
    if (!f || pgc < 0 || pgc >= f->chains.size())
        return 0;
    const TableChain& c = f->chains[pgc];
    time = c.time;
    return c.reportedCells >= 0 ? c.reportedCells : static_cast<int>(c.cells.size());
}

QVector<PgcCellEntry> TableIfoReader::ifoGetPGCICells(int handle, int pgc)
{
    calls.append(QStringLiteral("ifoGetPGCICells"));
    const IfoTable* f = file(handle);
    if (!f || pgc < 0 || pgc >= f->chains.size())
        return {};
    return f->chains[pgc].cells;
}

QString TableIfoReader::ifoGetVideoDesc(int handle)
{
    calls.append(QStringLiteral("ifoGetVideoDesc"));
    const IfoTable* f = file(handle);
    return f ? f->video : QString();
}

TableChain MakeChain(const QVector<int>& cellSeconds, quint32 sectorsPerCell, quint32 firstSector)
{
    TableChain chain;
    int total = 0;
    quint32 sector = firstSector;
    for (int s : cellSeconds) {
        PgcCellEntry cell;
        cell.FirstSector = sector;
        // For cellSeconds {90, 30} with 2000 sectors per cell from sector 0, the cells span 0 to
        // 1999 at 0:01:30 and 2000 to 3999 at 0:00:30. The chain time is 0:02:00.
        cell.LastSector = sector + sectorsPerCell - 1;
        cell.hours = s / 3600;
        cell.minutes = s / 60 % 60;
        cell.seconds = s % 60;
        chain.cells.append(cell);
        sector += sectorsPerCell;
        total += s;
    }
    chain.time = {total / 3600, total / 60 % 60, total % 60};
    return chain;
}

} // namespace dvd
