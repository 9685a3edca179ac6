/*
 * Builds and edits the DVD job list. DvdList keeps per-row vectors that share an index (Rows,
 * DvdRowInfos, AudioChoice, SubtitleChoice and, when chapters are listed, CellTimeTable), plus
 * TitleSets that each own a half-open row range [FirstRow, EndRow). A folder search finds the IFO
 * files, and AddTitleSet appends a set for each one and lists it through IfoReader, either as
 * title rows alone or as titles each followed by its chapter rows. Relist rebuilds all rows from
 * the kept sets, and removeRows deletes rows while keeping the vectors aligned and the ranges
 * shifted.
 */
#include "dvd/DvdListing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace dvd {

void DvdList::clearRows()
{
    Rows.clear();
    DvdRowInfos.clear();
    CellTimeTable.clear();
    AudioChoice.clear();
    SubtitleChoice.clear();
}

void DvdList::clearAll()
{
    clearRows();
    TitleSets.clear();
    TitleChecks.clear();
    ChapterChecks.clear();
}

// Out-of-range and repeated indices are dropped. Removing from the highest index down keeps each
// remaining index pointing at the same row while rows are removed.
void DvdList::removeRows(const QList<int>& rows, bool titleMode)
{
    QList<int> gone;
    for (int r : rows)
        if (r >= 0 && r < rowCount() && !gone.contains(r))
            gone.append(r);
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    QVector<bool>& memory = checks(titleMode);
    for (int r : std::as_const(gone)) {
        Rows.removeAt(r);
        DvdRowInfos.removeAt(r);
        // CellTimeTable and the check memory can be shorter than the row list, so only entries
        // that exist are removed.
        if (r < CellTimeTable.size())
            CellTimeTable.removeAt(r);
        AudioChoice.removeAt(r);
        SubtitleChoice.removeAt(r);
        if (r < memory.size())
            memory.removeAt(r);
    }
    // A range bound moves down by the number of removed rows below it: with rows 2 and 5 removed,
    // EndRow 7 becomes 5 and FirstRow 5 becomes 4.
    const auto shifted = [&gone](qint32 row) {
        return row - static_cast<qint32>(std::count_if(gone.begin(), gone.end(), [row](int r) { return r < row; }));
    };
    for (TIFOSelint& t : TitleSets) {
        t.FirstRow = shifted(t.FirstRow);
        t.EndRow = shifted(t.EndRow);
    }
}

qint64 ToSeconds(qint64 hours, qint64 minutes, qint64 seconds)
{
    return hours * 3600 + minutes * 60 + seconds;
}

QString TwoDigits(qint64 n)
{
    // Only 0 to 9 get a leading zero: 7 gives "07", while 12 and -3 stay as they are.
    return n < 10 && n >= 0 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QString StreamIdOf(const QString& description)
{
    const int p = description.indexOf(QLatin1Char(')'));
    if (p < 0)
        return QStringLiteral("0");
    // Takes up to four characters before the first ')': "abc(1234)" gives "1234", and with ')' at
    // index 2 only those two characters come back.
    return description.mid(qMax(0, p - 4), qMin(p, 4));
}

QString SecondsToHms(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    // 3725 gives "01:02:05"; hours are not wrapped, so 100 hours print as 100.
    return QString::asprintf("%.2lld:%.2lld:%.2lld", hours, minutes, seconds % 60);
}

QString FrameSizeOf(const QString& videoDescription)
{
    const int first = videoDescription.indexOf(QLatin1Char(' '));
    if (first < 0)
        return QString();
    const int second = videoDescription.indexOf(QLatin1Char(' '), first + 1);
    if (second < 0)
        return QString();
    // Returns the text between the first and second space, so "V 720x576 rest" gives "720x576";
    // with fewer than two spaces the result is empty.
    return videoDescription.mid(first + 1, second - first - 1);
}

namespace {

// A sector number read from a disc, kept only when it fits the list's 32-bit fields.
bool fits(quint32 sector)
{
    return sector <= static_cast<quint32>(std::numeric_limits<qint32>::max());
}

// Why a stretch of sectors and time is no row; empty when it is one.
QString notListed(qint64 seconds, quint32 first, quint32 last)
{
    if (seconds == 0)
        return QStringLiteral("no playback time");
    if (!fits(first) || !fits(last))
        return QStringLiteral("sector %1 lies beyond any disc").arg(fits(first) ? last : first);
    // Reasons are tested in order: no time, then an unrepresentable sector, then a span too short,
    // such as 100 to 1099 (999 sectors).
    if (qint64(last) - qint64(first) < 1000)
        return QStringLiteral("spans fewer than 1000 sectors");
    return {};
}

void appendRow(DvdList& list, const QString& caption, const QString& frameSize, qint64 seconds, const TConvertInfo& info,
               const CellTimeEntry* cell)
{
    list.Rows.append({caption, frameSize, seconds});
    list.DvdRowInfos.append(info);
    list.AudioChoice.append(0);
    list.SubtitleChoice.append(0);
    if (cell) {
        // The resize pads with default entries, or cuts, to one less than rowCount() after the
        // append, so the entry lands at the new row's index even when earlier rows got none.
        list.CellTimeTable.resize(list.rowCount() - 1);
        list.CellTimeTable.append(*cell);
    }
}

// Lists one IFO file into title set `index` of the list.
void listIfo(IfoReader& reader, const QString& path, DvdList& list, int index, bool chapters)
{
    TIFOSelint& set = list.TitleSets[index];
    set.FirstRow = set.EndRow = list.rowCount();
    set.AudioCount = 0;
    set.AudioDescs.clear();
    set.SubPicCount = 0;
    set.SubPicDescs.clear();

    const int handle = reader.ifoOpen(path);
    // A handle of 0 means the file did not open; the set keeps its emptied streams and an empty
    // row range.
    if (handle == 0)
        return;
    const int chains = reader.ifoGetNumPGCI(handle);
    set.AudioCount = qMax(0, reader.ifoGetNumAudio(handle));
    for (int i = 0; i < set.AudioCount; ++i)
        set.AudioDescs.append(reader.ifoGetAudioDesc(handle, i));
    set.SubPicCount = qMax(0, reader.ifoGetNumSubPic(handle));
    for (int i = 0; i < set.SubPicCount; ++i)
        set.SubPicDescs.append(reader.ifoGetSubPicDesc(handle, i));
    // Every row of the set takes the stream id of the first audio description, or "0" when there
    // is no audio.
    const QString audioId = set.AudioDescs.isEmpty() ? QStringLiteral("0") : StreamIdOf(set.AudioDescs.first());

    for (int c = 0; c < chains; ++c) {
        PgcPlaybackTime time;
        const int cellCount = reader.ifoGetPGCIInfo(handle, c, time);
        // Cells beyond the count the chain reports are dropped before use.
        const QVector<PgcCellEntry> cells = VouchedCells(reader.ifoGetPGCICells(handle, c), cellCount);
        const qint64 secs = ToSeconds(time.hours, time.minutes, time.seconds);
        if (!ChainNotListed(secs, cells).isEmpty())
            continue;  // the title's chapters go with it
        TConvertInfo title;
        title.AudioId = audioId;
        title.StartSector = cells.first().FirstSector;
        title.EndSector = cells.last().LastSector;
        title.IfoPath = path;
        title.Duration = secs;
        title.StartSecond = 0;
        title.EndSecond = static_cast<qint32>(secs);
        const QString frameSize = FrameSizeOf(reader.ifoGetVideoDesc(handle));
        CellTimeEntry marker;
        marker.IsTitleMarker = true;
        // With chapters listed, the title row gets a marker entry in CellTimeTable; title-only
        // listing adds none.
        appendRow(list, QStringLiteral("Title_") + TwoDigits(list.rowCount() + 1), frameSize, secs, title,
                  chapters ? &marker : nullptr);
        if (!chapters)
            continue;

        qint64 startSecond = 0;
        for (int j = 0; j < cells.size(); ++j) {
            const PgcCellEntry& cell = cells[j];
            const qint64 csecs = ToSeconds(cell.hours, cell.minutes, cell.seconds);
            const qint64 cellStart = startSecond;
            // startSecond grows by every cell, listed or not, so a chapter's StartSecond stays its
            // offset within the title even after skipped cells.
            startSecond += csecs;
            if (!CellNotListed(cell).isEmpty())
                continue;
            TConvertInfo chapter;
            chapter.AudioId = audioId;
            chapter.StartSector = cell.FirstSector;
            chapter.EndSector = cell.LastSector;
            chapter.IfoPath = path;
            chapter.Duration = csecs;
            chapter.StartSecond = static_cast<qint32>(cellStart);
            chapter.EndSecond = static_cast<qint32>(cellStart + csecs);
            const CellTimeEntry entry{chapter.StartSector, chapter.EndSector, chapter.StartSecond, chapter.EndSecond,
                                      false};
            // Chapter numbers follow the cell index, so a skipped cell leaves a gap in the
            // numbering.
            appendRow(list, QStringLiteral("  Chapter_") + TwoDigits(j + 1), FrameSizeOf(reader.ifoGetVideoDesc(handle)),
                      csecs, chapter, &entry);
        }
    }
    // EndRow is one past the set's last row; it equals FirstRow when nothing was listed.
    set.EndRow = list.rowCount();
}

} // namespace

QVector<PgcCellEntry> VouchedCells(QVector<PgcCellEntry> cells, int cellCount)
{
    // The list is only ever shortened; a negative count empties it.
    if (cells.size() > cellCount)
        cells.resize(qMax(0, cellCount));
    return cells;
}

QString ChainNotListed(qint64 seconds, const QVector<PgcCellEntry>& cells)
{
    if (cells.isEmpty())
        return QStringLiteral("no cells");
    return notListed(seconds, cells.first().FirstSector, cells.last().LastSector);
}

QString CellNotListed(const PgcCellEntry& cell)
{
    return notListed(ToSeconds(cell.hours, cell.minutes, cell.seconds), cell.FirstSector, cell.LastSector);
}

void ListTitles(IfoReader& reader, const QString& ifoPath, DvdList& list)
{
    // With no title set these do nothing; otherwise they list into the last set, which AddTitleSet
    // has just appended.
    if (!list.TitleSets.isEmpty())
        listIfo(reader, ifoPath, list, static_cast<int>(list.TitleSets.size()) - 1, false);
}

void ListChapters(IfoReader& reader, const QString& ifoPath, DvdList& list)
{
    if (!list.TitleSets.isEmpty())
        listIfo(reader, ifoPath, list, static_cast<int>(list.TitleSets.size()) - 1, true);
}

void AddTitleSet(IfoReader& reader, const QString& ifoPath, bool titleMode, DvdList& list)
{
    TIFOSelint set;
    set.IfoPath = ifoPath;
    set.FirstRow = set.EndRow = list.rowCount();
    list.TitleSets.append(set);
    if (titleMode)
        ListTitles(reader, ifoPath, list);
    else
        ListChapters(reader, ifoPath, list);
}

namespace {

// Walks a folder as FindTitleSets does and hands every IFO file found to `take`.
bool searchIfoFiles(const QString& folder, const std::function<void(const QString&)>& take,
                    const std::function<void()>& pump)
{
    bool result = false;
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Name order: the order a disc's file system lists its files in, whatever the folder's
    // file system on this machine does.
    const QFileInfoList entries = QDir(base).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // The caller's pump gets two calls per entry during the walk.
        if (pump) {
            pump();
            pump();
        }
        const QString name = entry.fileName();
        if (!entry.isDir() && entry.suffix().compare(QLatin1String("ifo"), Qt::CaseInsensitive) == 0) {
            // video_ts.ifo is passed over; every other .ifo file becomes a title set.
            if (name.compare(QLatin1String("video_ts.ifo"), Qt::CaseInsensitive) == 0)
                continue;
            take(base + name);
            result = true;
        }
        if (entry.isDir() && name.compare(QLatin1String("video_ts"), Qt::CaseInsensitive) == 0) {
            if (searchIfoFiles(base + name, take, pump)) {
                result = true;
                // IFO files found inside a VIDEO_TS folder end the walk, so entries after it in
                // name order are not visited; files found before it stay.
                break;
            }
        }
    }
    return result;
}

} // namespace

bool FindTitleSets(IfoReader& reader, const QString& folder, bool titleMode, DvdList& list,
                   const std::function<void()>& pump)
{
    return searchIfoFiles(
        folder, [&](const QString& path) { AddTitleSet(reader, path, titleMode, list); }, pump);
}

QStringList FindIfoFiles(const QString& folder)
{
    QStringList found;
    searchIfoFiles(folder, [&found](const QString& path) { found.append(path); }, {});
    return found;
}

void Relist(IfoReader& reader, bool titleMode, DvdList& list)
{
    // Title sets and check memories stay; only the rows are rebuilt, set by set in their order.
    list.clearRows();
    for (int i = 0; i < list.TitleSets.size(); ++i)
        listIfo(reader, list.TitleSets[i].IfoPath, list, i, !titleMode);
}

int LongestRow(const DvdList& list)
{
    int best = 0;
    qint64 bestSpan = 0;
    for (int i = 0; i < list.DvdRowInfos.size(); ++i) {
        const qint64 span = list.DvdRowInfos[i].EndSector - list.DvdRowInfos[i].StartSector;
        // The comparison is strict, so ties keep the earlier row; an empty list gives 0.
        if (span > bestSpan) {
            bestSpan = span;
            best = i;
        }
    }
    return best;
}

QVector<bool> CheckMarksFrom(const QVector<bool>& memory, int rowCount)
{
    // Rows without a remembered mark start checked; memory beyond rowCount is ignored.
    QVector<bool> marks(rowCount, true);
    for (int i = 0; i < rowCount && i < memory.size(); ++i)
        marks[i] = memory[i];
    return marks;
}

int TitleSetOfRow(const DvdList& list, int row)
{
    for (int i = 0; i < list.TitleSets.size(); ++i)
        if (list.TitleSets[i].FirstRow <= row && row < list.TitleSets[i].EndRow)
            return i;
    // Returns -1 for a row in no set's range.
    return -1;
}

Toriginalinfo RowSource(const ListedRow& row)
{
    // Only frame size and duration text are filled; SourcePath stays empty.
    Toriginalinfo source;
    source.FrameSize = row.frameSize;
    source.DurationText = SecondsToHms(row.seconds);
    return source;
}

} // namespace dvd
