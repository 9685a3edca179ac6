// Media for checking a cut: a clip that shows its own time and frame number, with a click at a
// known moment, the same clip authored as a one-title DVD folder, and the measures a cut output
// is held to: its length, its first frame compared with a source frame (SSIM on the luma), and
// where its click lies.
#pragma once

#include "tests/support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>

namespace cutmedia {

constexpr double ClickAt = 8.0;    // seconds into the clip
constexpr int FrameRate = 25;
constexpr int Side = 160;          // frames are compared at Side x Side * 3 / 4
constexpr int CompareHeight = Side * 3 / 4;

// `seconds` of a moving test picture with its time and frame number written large, key frames
// every 2 s (so a cut at 5 s starts between two), a quiet 440 Hz tone and a 10 ms click at ClickAt.
inline bool makeStampClip(const QString& path, double seconds = 20.0, const QString& size = QStringLiteral("320x240"))
{
    const QString d = QString::number(seconds);
    const QString text = QStringLiteral(
        "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:text='%{pts\\:hms} %{frame_num}'"
        ":x=10:y=10:fontsize=28:fontcolor=white:box=1:boxcolor=black");
    return fixtures::ffmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25:duration=%2,%3").arg(size, d, text),
                             "-f", "lavfi", "-i",
                             QStringLiteral("aevalsrc='0.1*sin(2*PI*440*t)+if(between(t\\,%1\\,%2)\\,0.8\\,0)':s=48000:d=%3")
                                 .arg(ClickAt).arg(ClickAt + 0.01).arg(d),
                             "-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-keyint_min", "50", "-sc_threshold", "0",
                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest", path});
}

// The clip as a PAL DVD folder with one title (dvdauthor); `root` gets VIDEO_TS/.
inline bool authorDvd(const QString& clip, const QString& root)
{
    const QString mpg = root + QStringLiteral("/title.mpg");
    QDir().mkpath(root);
    if (!fixtures::ffmpeg({"-i", clip, "-target", "pal-dvd", "-b:v", "4000k", "-ac", "2", mpg}))
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("dvdauthor"), {"-o", root, "-t", mpg});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    p.start(QStringLiteral("dvdauthor"), {"-o", root, "-T"});
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::remove(mpg);
}

// The last sector of title set 1's title on such a disc (its VOBs hold nothing else).
inline long long lastSector(const QString& root)
{
    long long bytes = 0;
    for (const QFileInfo& f : QDir(root + QStringLiteral("/VIDEO_TS")).entryInfoList({"VTS_01_[1-9].VOB"}, QDir::Files))
        bytes += f.size();
    return bytes / 2048 - 1;
}

inline QByteArray decode(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin"} + args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// The luma of one frame, scaled for comparing: frame `index` of the decoded stream (counted from
// its first frame, no seeking), or the first.
inline QByteArray lumaOfFrame(const QString& path, int index = 0)
{
    return decode({"-i", path, "-map", "0:v:0", "-vf",
                   QStringLiteral("select=eq(n\\,%1),scale=%2:%3").arg(index).arg(Side).arg(CompareHeight), "-frames:v", "1",
                   "-f", "rawvideo", "-pix_fmt", "gray", "-"});
}

// Mean SSIM over 8x8 blocks of two luma pictures of the comparing size; -1 when either is missing.
inline double ssim(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != Side * CompareHeight || b.size() != a.size())
        return -1;
    const double c1 = 6.5025, c2 = 58.5225;  // (0.01 * 255)^2, (0.03 * 255)^2
    double sum = 0;
    int blocks = 0;
    for (int by = 0; by + 8 <= CompareHeight; by += 4)
        for (int bx = 0; bx + 8 <= Side; bx += 4) {
            double ma = 0, mb = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    ma += uchar(a[(by + y) * Side + bx + x]);
                    mb += uchar(b[(by + y) * Side + bx + x]);
                }
            ma /= 64, mb /= 64;
            double va = 0, vb = 0, cov = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const double da = uchar(a[(by + y) * Side + bx + x]) - ma, db = uchar(b[(by + y) * Side + bx + x]) - mb;
                    va += da * da, vb += db * db, cov += da * db;
                }
            va /= 63, vb /= 63, cov /= 63;
            sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++blocks;
        }
    return sum / blocks;
}

// Seconds from the start of the output to its click (the first sample above half scale), or -1.
inline double clickTime(const QString& path)
{
    const QByteArray raw = decode({"-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f", "s16le", "-"});
    const auto* s = reinterpret_cast<const int16_t*>(raw.constData());
    for (int i = 0; i < raw.size() / 2; ++i)
        if (std::abs(int(s[i])) > 16384)
            return i / 48000.0;
    return -1;
}

// Number of video frames, counted by decoding.
inline int videoFrames(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                        "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1", path});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
}

inline double duration(const QString& path)
{
    return fixtures::probe(path, QStringLiteral("format=duration")).toDouble();
}

// What a cut output of `source` from `startSec` lasting `lengthSec` must be: its length within a
// frame, its first frame the source's frame at the start (SSIM above 0.98, and closer to it than
// to the frames beside it), its click where the source's lies less the start. Empty when it is;
// else what is wrong.
inline QString checkCut(const QString& output, const QString& source, double startSec, double lengthSec)
{
    QStringList wrong;
    const double frame = 1.0 / FrameRate;
    const int frames = videoFrames(output);
    if (std::abs(frames - lengthSec * FrameRate) > 1)
        wrong << QStringLiteral("%1 frames, not %2").arg(frames).arg(lengthSec * FrameRate);
    const double length = duration(output);
    if (std::abs(length - lengthSec) > frame)
        wrong << QStringLiteral("lasts %1 s, not %2 s").arg(length).arg(lengthSec);
    const QByteArray first = lumaOfFrame(output);
    const int at = int(std::lround(startSec * FrameRate));
    const double match = ssim(first, lumaOfFrame(source, at));
    if (match < 0.98)
        wrong << QStringLiteral("first frame SSIM %1 against the source's frame at %2 s").arg(match).arg(startSec);
    for (int beside : {at - 1, at + 1})
        if (beside >= 0 && ssim(first, lumaOfFrame(source, beside)) >= match)
            wrong << QStringLiteral("first frame as close to source frame %1 as to %2").arg(beside).arg(at);
    if (startSec <= ClickAt && ClickAt < startSec + lengthSec) {
        const double click = clickTime(output);
        if (std::abs(click - (ClickAt - startSec)) > frame / 2)
            wrong << QStringLiteral("click at %1 s, not %2 s").arg(click).arg(ClickAt - startSec);
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace cutmedia
