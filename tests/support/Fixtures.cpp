/*
 * Runs ffmpeg and ffprobe as child processes to make and inspect test media, and checks this
 * process's memory map for a loaded library. makeClip, makeVideoOnly and makeAudioOnly all go
 * through ffmpeg, which blocks until the child ends or two minutes pass.
 */
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QProcess>

namespace fixtures {

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    // Stderr goes to the test's own, so ffmpeg's error lines show in the test log, and "-loglevel
    // error" keeps it to those.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                                  QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                  QStringLiteral("-y")} + args);
    // A run that outlasts the wait, crashes or exits non-zero counts as failed.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeClip(const QString& path, double seconds, const QString& size, const QStringList& extra)
{
    const QString d = QString::number(seconds);
    // With -shortest the output ends with the shorter input, and `extra` sits after all inputs, so
    // it holds output options for this one file.
    return ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, d),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(d),
                              QStringLiteral("-shortest")}
                  + extra + QStringList{path});
}

bool makeVideoOnly(const QString& path, double seconds, const QString& size)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, QString::number(seconds)), path});
}

bool makeAudioOnly(const QString& path, double seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), path});
}

QString probe(const QString& path, const QString& entry, const QString& streams)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    // With `streams` empty, ffprobe prints the entry for every stream, each on its own line.
    if (!streams.isEmpty())
        args << QStringLiteral("-select_streams") << streams;
    args << QStringLiteral("-show_entries") << entry << QStringLiteral("-of")
         << QStringLiteral("default=noprint_wrappers=1:nokey=1") << path;
    QProcess p;
    p.start(QStringLiteral("ffprobe"), args);
    p.waitForFinished(60000);
    // A failed start, a timeout or a missing entry all give an empty string; several values come
    // back newline-separated.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool libraryMapped(const QString& fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The leading slash anchors the name at a path component, so "libmpv.so" matches
    // ".../libmpv.so.2" but not ".../xlibmpv.so"; an unreadable maps file gives false.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(('/' + fileName).toUtf8());
}

} // namespace fixtures
