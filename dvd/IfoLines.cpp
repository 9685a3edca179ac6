/*
 * Turns one title set's IFO facts into tab-separated record lines and reads them back.
 * WriteIfoLines asks the reader for the video, audio, subpicture and chain data in that order and
 * closes with an end line. ReadIfoLines rebuilds an IfoTable from that text and keeps it only once
 * the end line arrives.
 */
#include "dvd/IfoLines.h"

#include <QStringList>

namespace dvd {

namespace {

// A description on one line whatever the disc wrote.
QString oneLine(QString text)
{
    // Tabs and line breaks would split a record into extra fields or lines, so each one becomes a
    // space.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

QString WriteIfoLines(IfoReader& reader, int handle)
{
    QString out = QStringLiteral("video\t") + oneLine(reader.ifoGetVideoDesc(handle)) + u'\n';
    for (int i = 0, n = reader.ifoGetNumAudio(handle); i < n; ++i)
        out += QStringLiteral("audio\t") + oneLine(reader.ifoGetAudioDesc(handle, i)) + u'\n';
    for (int i = 0, n = reader.ifoGetNumSubPic(handle); i < n; ++i)
        out += QStringLiteral("subpicture\t") + oneLine(reader.ifoGetSubPicDesc(handle, i)) + u'\n';
    for (int c = 0, n = reader.ifoGetNumPGCI(handle); c < n; ++c) {
        PgcPlaybackTime t;
        // The count from ifoGetPGCIInfo may disagree with the cells listed below; the reader keeps
        // it as reportedCells.
        const int cells = reader.ifoGetPGCIInfo(handle, c, t);
        out += QStringLiteral("chain\t%1\t%2\t%3\t%4\n").arg(cells).arg(t.hours).arg(t.minutes).arg(t.seconds);
        for (const PgcCellEntry& e : reader.ifoGetPGCICells(handle, c))
            out += QStringLiteral("cell\t%1\t%2\t%3\t%4\t%5\n")
                       .arg(e.FirstSector).arg(e.LastSector).arg(e.hours).arg(e.minutes).arg(e.seconds);
    }
    return out + QStringLiteral("end\n");
}

QString WriteRefusedLine(const QString& reason)
{
    return QStringLiteral("refused\t") + oneLine(reason) + u'\n';
}

IfoLinesResult ReadIfoLines(const QString& text)
{
    IfoLinesResult result;
    IfoTable table;
    // The IfoTable default video text is cleared, so a missing video line leaves the description
    // empty.
    table.video.clear();
    bool ended = false;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        const QString& kind = f[0];
        const QString rest = f.mid(1).join(u'\t');
        bool ok = true;
        // Reads field i as a number. An absent, unparsable or negative field clears ok, and the
        // whole text is then rejected.
        const auto number = [&f, &ok](int i) {
            bool good = false;
            const qint64 v = i < f.size() ? f[i].toLongLong(&good) : 0;
            ok = ok && good && v >= 0;
            return v;
        };
        if (kind == QLatin1String("refused")) {
            result.refusal = rest;
            return result;
        } else if (kind == QLatin1String("video")) {
            table.video = rest;
        } else if (kind == QLatin1String("audio")) {
            table.audio.append(rest);
        } else if (kind == QLatin1String("subpicture")) {
            table.subpictures.append(rest);
        } else if (kind == QLatin1String("chain") && f.size() == 5) {
            TableChain chain;
            chain.reportedCells = int(number(1));
            chain.time = {int(number(2)), int(number(3)), int(number(4))};
            table.chains.append(chain);
        } else if (kind == QLatin1String("cell") && f.size() == 6 && !table.chains.isEmpty()) {
            PgcCellEntry cell{quint32(number(1)), quint32(number(2)), int(number(3)), int(number(4)), int(number(5))};
            table.chains.last().cells.append(cell);
        } else if (kind == QLatin1String("end")) {
            ended = true;
            break;
        } else {
            ok = false;
        }
        if (!ok)
            return result;
    }
    if (ended)
        result.table = table;
    return result;
}

} // namespace dvd
