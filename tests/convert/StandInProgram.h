// The scripted stand-in transcoder (tests/convert/standin) in a program directory of its own:
// its scripts, the calls it recorded and the children it started. Qt Core only, for the engine's
// widget-free tests as for the window's.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#ifndef VC_STANDIN_PATH
#define VC_STANDIN_PATH ""  // users of the window fixture alone
#endif

namespace standin {

// One call of the stand-in: its pid and arguments.
struct Call {
    qint64 pid = 0;
    QStringList args;
};

class Program {
public:
    Program()
    {
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        QDir(dir_.path()).mkpath(QStringLiteral("scripts"));
        QFile::copy(QStringLiteral(VC_STANDIN_PATH), encoder());
        QFile::setPermissions(encoder(), QFile::permissions(encoder()) | QFile::ExeOwner);
        qputenv("VC_STANDIN_DIR", scripts().toUtf8());
    }

    QString root() const { return dir_.path() + u'/'; }
    QString programDir() const { return dir_.path() + QStringLiteral("/program/"); }
    QString encoder() const { return programDir() + QStringLiteral("register.dat"); }
    QString scripts() const { return dir_.path() + QStringLiteral("/scripts"); }

    // The script for an input file name ("clip.avi") or "default", for probes or jobs.
    void probeScript(const QString& name, const QString& text) const { write(name + QStringLiteral(".probe"), text); }
    void jobScript(const QString& name, const QString& text) const { write(name + QStringLiteral(".job"), text); }

    QList<Call> calls() const
    {
        QList<Call> result;
        QFile f(scripts() + QStringLiteral("/calls.log"));
        if (!f.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() < 2 || parts[0] != "call")
                continue;
            Call c;
            c.pid = parts[1].toLongLong();
            for (int i = 2; i < parts.size(); ++i)
                c.args.append(QString::fromUtf8(parts[i]).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
            result.append(c);
        }
        return result;
    }

    // Pids of the children the stand-in started ("child", "late").
    QList<qint64> children() const
    {
        QList<qint64> result;
        QFile f(scripts() + QStringLiteral("/calls.log"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("child\t"))
                    result.append(line.mid(6).toLongLong());
        return result;
    }

    void clearCalls() const { QFile::remove(scripts() + QStringLiteral("/calls.log")); }

    // An empty source file media/NAME beside the program directory; its path.
    QString source(const QString& name) const
    {
        QDir(dir_.path()).mkpath(QStringLiteral("media"));
        const QString path = root() + QStringLiteral("media/") + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private:
    void write(const QString& file, const QString& text) const
    {
        QFile f(scripts() + u'/' + file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

    QTemporaryDir dir_;
};

// True while a process of that pid exists and is not a zombie.
inline bool alive(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) != "Z";
}

// The children of a process, from /proc (its main thread's list).
inline QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> kids;
    QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& k : f.readAll().simplified().split(' '))
            if (!k.isEmpty())
                kids.append(k.toLongLong());
    return kids;
}

// The state letter of a process ("T" when stopped, "Z" a zombie), from /proc; empty when gone.
inline QByteArray processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1);
}

// The nice value of a process (field 19 of /proc/PID/stat); -100 when it cannot be read.
inline int niceValue(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -100;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields[16].toInt() : -100;
}

// A probe report as the transcoder prints it (lines end in CR LF).
inline QString report(const QString& duration, int total, const QString& size, int video, int audio)
{
    return QStringLiteral("say Input #0, avi, from 'x':\\r\\n  Duration: %1.00, start: 0.000000, bitrate: %2 kb/s\\r\\n"
                          "    Stream #0:0: Video: mpeg4, yuv420p, %3, %4 kb/s, 25 fps\\r\\n"
                          "    Stream #0:1: Audio: mp3, 44100 Hz, stereo, %5 kb/s\\r\\n\n")
        .arg(duration)
        .arg(total)
        .arg(size)
        .arg(video)
        .arg(audio);
}

} // namespace standin
