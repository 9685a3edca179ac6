/*
 * Records the arguments a program is run with through a wrapper script, reads them back, and
 * rewrites them so the command can run without the descriptors it expected. It also times such
 * runs and makes noisy test media with ffmpeg. The wrapper appends each argument ended by NUL, and
 * each call ended by \1, to a log that Recorded splits back. Direct then sends pipe:3 to /dev/null
 * and /proc/self/fd outputs to a named file, so TimedRun can replay the command as a plain
 * process.
 */
#include "bench/support/Replay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace bench {

QString RecordingWrapper(const QString& path, const QString& log, const QString& program)
{
    QFile w(path);
    w.open(QIODevice::WriteOnly);
    // The log gets the arguments but not the program name. exec replaces the shell, so the exit
    // status is the wrapped program's.
    w.write("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\1'; } >> '" + log.toUtf8()
            + "'\nexec '" + program.toUtf8() + "' \"$@\"\n");
    w.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QList<QStringList> Recorded(const QString& log)
{
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    QList<QStringList> calls;
    for (const QByteArray& record : f.readAll().split('\1')) {
        QStringList args;
        // Empty pieces are dropped: the one after the last NUL, and also any argument that was
        // empty.
        for (const QByteArray& a : record.split('\0'))
            if (!a.isEmpty())
                args.append(QString::fromUtf8(a));
        if (!args.isEmpty())
            calls.append(args);
    }
    return calls;
}

QStringList Direct(QStringList args, const QString& output)
{
    for (QString& a : args) {
        if (a == QLatin1String("pipe:3"))
            a = QStringLiteral("/dev/null");
        else if (a.startsWith(QLatin1String("file:/proc/self/fd/")))
            a = QStringLiteral("file:") + output;
    }
    return args;
}

double TimedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Output is read as it arrives so the child does not block on a full pipe; the time includes
    // process start-up.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(-1);
        p.readAll();
    }
    return t.nsecsElapsed() / 1e9;
}

namespace {
bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} + args);
    // Fails when ffmpeg runs past ten minutes or exits non-zero.
    return p.waitForFinished(600000) && p.exitCode() == 0;
}
} // namespace

bool MakeBusyClip(const QString& path, double seconds, const QString& size)
{
    const QString d = QString::number(seconds);
    // Noise in the picture and randomness added to the tone make both costly to encode; -shortest
    // ends the file at the shorter stream.
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=%1:rate=25:duration=%2,noise=alls=30:allf=t+u").arg(size, d),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:duration=%1,aeval=val(0)+0.1*random(0)").arg(d),
                   QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("3"),
                   QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"), QStringLiteral("192k"),
                   QStringLiteral("-shortest"), path});
}

bool MakeBusyAudio(const QString& path, double seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=330:duration=%1,aeval=val(0)+0.2*random(0)").arg(seconds),
                   QStringLiteral("-ac"), QStringLiteral("2"), path});
}

} // namespace bench
