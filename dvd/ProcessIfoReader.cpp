/*
 * Runs dvd-info --lines once per IFO path and caches a complete answer in the inherited files
 * table. The base class then opens that path like any other table. A failed run records a reason
 * in refusals_ and leaves the path out of files, so the base open gives 0 and a later open tries
 * the process again.
 */
#include "dvd/ProcessIfoReader.h"

#include "dvd/IfoLines.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace dvd {

ProcessIfoReader::ProcessIfoReader(QString dvdInfo, std::function<void()> pump, int timeoutMs)
    : dvdInfo_(std::move(dvdInfo)), pump_(std::move(pump)), timeoutMs_(timeoutMs)
{
}

int ProcessIfoReader::ifoOpen(const QString& ifoPath)
{
    if (!files.contains(ifoPath)) {
        const QString name = QFileInfo(ifoPath).fileName();
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        // The child gets no input to wait on, and its stderr stays apart from the record lines on
        // stdout.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(dvdInfo_, {QStringLiteral("--lines"), ifoPath});
        if (!p.waitForStarted()) {
            refusals_.append(QStringLiteral("%1: the IFO reader %2 could not be started").arg(name, dvdInfo_));
            return TableIfoReader::ifoOpen(ifoPath);
        }
        QElapsedTimer clock;
        clock.start();
        bool finished = false;
        // With a pump, waits in 50 ms slices and pumps between them until the limit passes.
        // Without a pump, it makes a single wait of the whole limit.
        while (!(finished = p.waitForFinished(pump_ ? 50 : timeoutMs_)) && clock.elapsed() < timeoutMs_)
            if (pump_)
                pump_();
        if (!finished) {
            p.kill();
            p.waitForFinished();
            refusals_.append(QStringLiteral("%1: reading it took longer than %2 s").arg(name).arg(timeoutMs_ / 1000));
            return TableIfoReader::ifoOpen(ifoPath);
        }
        if (p.exitStatus() == QProcess::CrashExit) {
            refusals_.append(QStringLiteral("%1: reading it crashed the IFO reader (%2)").arg(name, p.errorString()));
            return TableIfoReader::ifoOpen(ifoPath);
        }
        const IfoLinesResult r = ReadIfoLines(QString::fromUtf8(p.readAllStandardOutput()));
        if (!r.refusal.isEmpty())
            refusals_.append(QStringLiteral("%1: %2").arg(name, r.refusal));
        // Output that is cut short or unreadable gives neither a table nor a refusal, so the open
        // fails without naming the file.
        if (!r.table)
            return TableIfoReader::ifoOpen(ifoPath);  // not in the table: cannot be opened
        files.insert(ifoPath, *r.table);
    }
    return TableIfoReader::ifoOpen(ifoPath);
}

} // namespace dvd
