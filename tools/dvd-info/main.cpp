// dvd-info: prints what the program's IFO reader sees, so a user can tell why a disc lists as
// it does. Given a folder it takes the IFO files the "Add DVD" command would take; given IFO
// files it reads those. Per title set: the IFO path, video, audio and subpicture descriptions,
// or why the title set is skipped (its tables do not hold together); per program chain: its
// playback time, cell count and whether it becomes a title row; per cell: its sectors,
// playback time and whether it becomes a chapter row.
// dvd-info --lines FILE.IFO prints one title set in the line format of dvd/IfoLines.h: the
// window runs it once per title set, so a crash in the reader costs that title set only.
// Exit codes: 0 read, 1 no DVD found or nothing readable, 2 encrypted disc, 3 (--lines) the
// title set is damaged, 64 usage.
#include "dvd/DvdListing.h"
#include "dvd/DvdReadIfoReader.h"
#include "dvd/DvdReference.h"
#include "dvd/IfoLines.h"
#include "transcoder/DvdSectorReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int ExitRead = 0, ExitNoDvd = 1, ExitEncrypted = 2, ExitDamaged = 3, ExitUsage = 64;

// True when the title set's first sectors are CSS-scrambled, read as every DVD input is read.
bool scrambled(const QString& ifoPath)
{
    transcoder::VtsLocator l;
    l.titleSet = dvd::TitleSetNumberText(ifoPath).toInt();
    l.root = QFile::encodeName(dvd::DiscRoot(ifoPath)).toStdString();
    // The first 64 sectors (the first is a navigation pack, never scrambled), or fewer when the
    // title set's VOBs are that short.
    for (long long end : {63, 0}) {
        l.end = end;
        transcoder::DvdSectorReader reader;
        std::string error;
        transcoder::DvdFailure failure = transcoder::DvdFailure::None;
        if (reader.open(l, error, failure))
            return !reader.readHead(64, 0, {}, error, failure) && failure == transcoder::DvdFailure::Encrypted;
    }
    return false;
}

// --lines: one title set for the window's reader process.
int printLines(const QString& path)
{
    QTextStream out(stdout);
    dvd::DvdReadIfoReader reader;
    const int h = reader.ifoOpen(path);
    if (h == 0) {
        const QStringList why = reader.refusals();
        if (why.isEmpty())
            return ExitNoDvd;
        const QString reason = why.first().mid(why.first().indexOf(QLatin1String(": ")) + 2);
        out << dvd::WriteRefusedLine(reason);
        return ExitDamaged;
    }
    out << dvd::WriteIfoLines(reader, h);
    return ExitRead;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help")
        || (args.first() == QLatin1String("--lines") && args.size() != 2)) {
        err << "usage: dvd-info FOLDER | FILE.IFO...\n       dvd-info --lines FILE.IFO\n";
        return ExitUsage;
    }
    if (args.first() == QLatin1String("--lines"))
        return printLines(args[1]);

    QStringList ifoFiles;
    for (const QString& arg : args) {
        if (QFileInfo(arg).isDir()) {
            const QStringList found = dvd::FindIfoFiles(arg);
            if (found.isEmpty()) {
                err << "dvd-info: no DVD found in " << arg << " (no IFO file in it or in a VIDEO_TS folder)\n";
                return ExitNoDvd;
            }
            ifoFiles += found;
        } else {
            ifoFiles.append(arg);
        }
    }

    dvd::DvdReadIfoReader reader;
    int readable = 0;
    for (const QString& path : std::as_const(ifoFiles)) {
        const int refused = int(reader.refusals().size());
        const int h = reader.ifoOpen(path);
        if (h == 0) {
            if (reader.refusals().size() > refused) {
                const QString why = reader.refusals().last();
                out << "Title set: " << path << ": skipped, its tables do not hold: "
                    << why.mid(why.indexOf(QLatin1String(": ")) + 2) << "\n\n";
            } else {
                out << "Title set: " << path << ": cannot be read\n\n";
            }
            continue;
        }
        if (scrambled(path)) {
            out.flush();
            err << "dvd-info: " << path << ": the disc is encrypted (CSS) and cannot be read\n";
            return ExitEncrypted;
        }
        ++readable;
        out << "Title set: " << path << '\n';
        out << "  Video: " << reader.ifoGetVideoDesc(h) << '\n';
        const int audio = reader.ifoGetNumAudio(h);
        for (int i = 0; i < audio; ++i)
            out << "  Audio " << i + 1 << ": " << reader.ifoGetAudioDesc(h, i) << '\n';
        const int subpictures = reader.ifoGetNumSubPic(h);
        for (int i = 0; i < subpictures; ++i)
            out << "  Subpicture " << i + 1 << ": " << reader.ifoGetSubPicDesc(h, i) << '\n';
        const int chains = reader.ifoGetNumPGCI(h);
        for (int c = 0; c < chains; ++c) {
            dvd::PgcPlaybackTime time;
            const int cellCount = reader.ifoGetPGCIInfo(h, c, time);
            const QVector<dvd::PgcCellEntry> cells = reader.ifoGetPGCICells(h, c);
            const QVector<dvd::PgcCellEntry> vouched = dvd::VouchedCells(cells, cellCount);
            const qint64 seconds = dvd::ToSeconds(time.hours, time.minutes, time.seconds);
            // The listing's own rules, so what is said here is what the list shows.
            const QString whyNot = dvd::ChainNotListed(seconds, vouched);
            out << "  Chain " << c + 1 << ": " << dvd::SecondsToHms(seconds) << ", " << cellCount << (cellCount == 1 ? " cell, " : " cells, ")
                << (whyNot.isEmpty() ? QStringLiteral("listed") : QStringLiteral("not listed: ") + whyNot) << '\n';
            // A chain that is not listed takes its chapters with it, whatever the cells hold.
            for (int j = 0; j < cells.size(); ++j) {
                const dvd::PgcCellEntry& cell = cells[j];
                const qint64 cellSeconds = dvd::ToSeconds(cell.hours, cell.minutes, cell.seconds);
                const QString cellWhyNot = !whyNot.isEmpty()      ? QStringLiteral("its title is not listed")
                                           : j >= vouched.size() ? QStringLiteral("beyond the chain's cell count")
                                                                 : dvd::CellNotListed(cell);
                out << "    Cell " << j + 1 << ": sectors " << cell.FirstSector << "-" << cell.LastSector << ", "
                    << dvd::SecondsToHms(cellSeconds) << ", "
                    << (cellWhyNot.isEmpty() ? QStringLiteral("listed") : QStringLiteral("not listed: ") + cellWhyNot) << '\n';
            }
        }
        out << '\n';
    }
    if (readable == 0) {
        out.flush();
        err << "dvd-info: no readable IFO file among " << ifoFiles.join(QStringLiteral(", ")) << '\n';
        return ExitNoDvd;
    }
    return ExitRead;
}
