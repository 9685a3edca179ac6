// register.dat's probe reads the source in its own process. Its report must be the one that
// ffprobe's printed figures give through the same report code (ffprobe run here as the probe
// used to run it): line for line over the corpus, with the same exit codes and messages for
// what it refuses. Damaged and truncated files go through the in-process reader without a
// crash, and a pipe is refused instead of waited on.
#include "tests/support/CoreTestMain.h"
#include "tests/tools/ProbeCorpus.h"
#include "tests/tools/RegisterRun.h"
#include "tools/register/MediaProbe.h"
#include "tools/register/ProbeReport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

using namespace regtest;

namespace {

struct Described {
    int code = -1;
    QByteArray report;    // standard output
    QByteArray messages;  // standard error, addresses of the library's objects left out
};

// "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d0c0a8b2c0]" differs from run to run.
QByteArray withoutAddresses(QByteArray text)
{
    return QString::fromUtf8(text).replace(QRegularExpression(QStringLiteral(" @ 0x[0-9a-f]+\\]")), QStringLiteral("]")).toUtf8();
}

bool ffprobe(const QStringList& args, QByteArray& out, QByteArray& err)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), args);
    if (!p.waitForFinished(120000))
        return false;
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The report from ffprobe's printed figures: one run for the streams and the format (sampling
// packets up front where the container's figures are nominal or missing), a packet count over
// the first 128 MiB of a raw stream, a second run for a packet sample when a rate is unknown.
Described fromFfprobe(const QString& path)
{
    const QString url = QStringLiteral("file:") + path;
    const QString streams = QStringLiteral(
        "format=format_name,duration,bit_rate,size"
        ":stream=index,codec_type,codec_name,profile,width,height,pix_fmt,avg_frame_rate,r_frame_rate,"
        "sample_rate,channels,channel_layout,bit_rate,duration"
        ":stream_disposition=attached_pic:stream_tags=BPS,BPS-eng,DURATION,DURATION-eng,rotate:stream_side_data=rotation");
    const QString packets = QStringLiteral("packet=stream_index,pts_time,dts_time,duration_time,size,pos");
    QStringList args{"-v", "error", "-hide_banner"};
    const bool upFront = reg::samplesUpFront(path.toStdString());
    if (upFront)
        args << "-read_intervals" << "%+6";
    args << "-show_entries" << (upFront ? streams + QLatin1Char(':') + packets : streams) << "-of" << "default" << url;
    Described d;
    QByteArray out, err;
    const bool ok = ffprobe(args, out, err);
    d.messages = withoutAddresses(err.replace(url.toUtf8(), path.toUtf8()).replace('\r', '\n'));
    if (!ok) {
        d.code = 109;
        return d;
    }
    reg::ProbeData data;
    reg::parseFfprobe(out.toStdString(), data);
    if (reg::needsFrameCount(data) && data.size > 0) {
        const long long counted = std::min(data.size, 128LL << 20);
        const QString input = counted < data.size ? QStringLiteral("subfile,,start,0,end,%1,,:%2").arg(counted).arg(url) : url;
        QByteArray countOut, countErr;
        if (ffprobe({"-v", "error", "-hide_banner", "-count_packets", "-show_entries", "stream=index,nb_read_packets", "-of",
                     "default", input},
                    countOut, countErr)) {
            reg::parseFfprobe(countOut.toStdString(), data);
            data.countedBytes = counted;
        }
    }
    if (!data.sampled && reg::needsPacketSample(data) && reg::resolveFigures(data).duration > 0) {
        QByteArray sampleOut, sampleErr;
        if (ffprobe({"-v", "error", "-hide_banner", "-read_intervals", "%+6", "-show_entries", packets, "-of", "default", url},
                    sampleOut, sampleErr))
            reg::parseFfprobe(sampleOut.toStdString(), data);
    }
    d.code = 0;
    d.report = QByteArray::fromStdString(reg::renderReport(data));
    return d;
}

Described fromRegister(const QString& path)
{
    const Run r = run({QStringLiteral("-i"), path});
    return {r.normalExit ? r.code : -1, r.out, withoutAddresses(r.err)};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TstRegisterProbe : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString clips_;

    QString clip(const QString& name) const { return clips_ + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(program()));
        clips_ = dir_.path() + QStringLiteral("/clips");
        QDir().mkpath(clips_);
        QString failed;
        QVERIFY2(makeProbeCorpus(clips_, failed), qPrintable(failed));
        const QStringList small = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=2"};
        // Beyond the corpus: a cover picture before the sound, the web's Matroska, Matroska's
        // own figures, MPEG-4 video in AVI, a raw H.263 and MPEG-1 stream, and sound alone.
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=300x300:duration=1", "-frames:v", "1", clip("cover.png")}));
        QVERIFY(fixtures::ffmpeg({"-i", clip("audio.mp3"), "-i", clip("cover.png"), "-map", "0", "-map", "1", "-c:a", "copy",
                                  "-c:v", "mjpeg", "-disposition:v", "attached_pic", clip("cover.mp3")}));
        QVERIFY(fixtures::ffmpeg(small + QStringList{"-c:v", "libvpx", "-b:v", "300k", "-deadline", "realtime", "-c:a",
                                                     "libvorbis", clip("av.webm")}));
        QVERIFY(fixtures::ffmpeg(small + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame", clip("mpeg4.avi")}));
        QVERIFY(fixtures::ffmpeg(small.mid(0, 4) + QStringList{"-s", "176x144", "-c:v", "h263", "-f", "h263", clip("clip.h263")}));
        QVERIFY(fixtures::ffmpeg(small.mid(0, 4) + QStringList{"-c:v", "mpeg1video", "-f", "mpeg1video", clip("clip.m1v")}));
        QVERIFY(fixtures::ffmpeg(small.mid(4) + QStringList{"-c:a", "flac", clip("audio.flac")}));
        QVERIFY(fixtures::ffmpeg(small.mid(4) + QStringList{"-c:a", "libvorbis", clip("audio.ogg")}));
        QVERIFY(fixtures::ffmpeg(small.mid(4) + QStringList{"-c:a", "aac", "-f", "adts", clip("audio.aac")}));
        QVERIFY(fixtures::ffmpeg(small.mid(4) + QStringList{"-c:a", "ac3", clip("audio.ac3")}));
        // Damaged: an MP4 cut before its index, Matroska and a programme stream cut in half, an
        // empty file, a file of zeros, a playlist that names a clip.
        const QByteArray mp4 = readAll(clip("av.mp4"));
        QVERIFY(writeAll(clip("cut.mp4"), mp4.left(mp4.size() / 2)));
        const QByteArray mkv = readAll(clip("nostats.mkv"));
        QVERIFY(writeAll(clip("cut.mkv"), mkv.left(mkv.size() / 2)));
        const QByteArray mpg = readAll(clip("mpeg1.mpg"));
        QVERIFY(writeAll(clip("cut.mpg"), mpg.left(mpg.size() / 3)));
        QVERIFY(writeAll(clip("empty.avi"), QByteArray()));
        QVERIFY(writeAll(clip("zeros.mpg"), QByteArray(100000, '\0')));
        QVERIFY(writeAll(clip("list.ram"), (QStringLiteral("file://") + clip("av.rm") + QLatin1Char('\n')).toUtf8()));
    }

    void sameReportAsFfprobeFigures_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* name :
             {"av.avi", "av.mp4", "nostats.mkv", "mpeg1.mpg", "video.mp4", "audio.mp3", "ps.mpeg", "dvd.vob", "vcd.dat", "tv.ts",
              "cam.m2ts", "h264.ts", "av.mov", "av.qt", "av.m4v", "phone.3gp", "phone.3g2", "av.wmv", "av.asf", "av.rm", "av.rmvb",
              "av.flv", "h264.flv", "av.ogv", "clip.h264", "clip.mjpeg", "clip.m2v", "audio.m4a", "rotated.mp4", "odd.avi",
              "pcm48.mkv", "pcm44.wav", "cover.mp3", "av.webm", "mpeg4.avi", "clip.h263", "clip.m1v", "audio.flac", "audio.ogg",
              "audio.aac", "audio.ac3", "cut.mp4", "cut.mkv", "cut.mpg", "empty.avi", "zeros.mpg", "list.ram", "notes.txt", ".",
              "missing.avi"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void sameReportAsFfprobeFigures()
    {
        QFETCH(QString, file);
        const QString path = clip(file);
        const Described expected = fromFfprobe(path);
        const Described got = fromRegister(path);
        QCOMPARE(QString::fromUtf8(got.report), QString::fromUtf8(expected.report));
        QCOMPARE(got.code, expected.code);
        QCOMPARE(QString::fromUtf8(got.messages), QString::fromUtf8(expected.messages));
        if (expected.code != 0)
            QVERIFY(!got.messages.trimmed().isEmpty());
    }

    void pipeIsRefusedNotWaitedOn()
    {
        const QString pipe = dir_.path() + QStringLiteral("/pipe.avi");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QElapsedTimer t;
        t.start();
        const Run r = run({QStringLiteral("-i"), pipe}, QString(), QProcessEnvironment::systemEnvironment(), {}, 20000);
        QVERIFY(r.normalExit);
        QCOMPARE(r.code, 109);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(QFile::encodeName(pipe) + ": Is a pipe, not a file"), r.err.constData());
        QVERIFY(t.elapsed() < 15000);
    }

    // Truncations and byte flips of every kind of container, read in this process: no crash, a
    // report or a reason every time, and for a sample of the truncations the very report and
    // verdict that ffprobe's figures give.
    void damagedFilesInProcess()
    {
        const QStringList sources = {"av.mp4", "nostats.mkv", "av.avi", "mpeg1.mpg", "tv.ts", "av.flv",
                                     "av.ogv", "av.rm", "av.wmv", "clip.h264", "phone.3gp", "audio.mp3"};
        QRandomGenerator random(20261213);
        const QString damaged = dir_.path() + QStringLiteral("/damaged");
        int readable = 0, refused = 0, compared = 0;
        for (int i = 0; i < 300; ++i) {
            const QString source = sources[i % sources.size()];
            QByteArray bytes = readAll(clip(source));
            QVERIFY(!bytes.isEmpty());
            const bool truncate = i % 2 == 0;
            if (truncate) {
                bytes.truncate(static_cast<int>(random.bounded(static_cast<quint32>(bytes.size()))));
            } else {
                // Most of what a demuxer trusts lies in the first kilobytes: flip bytes there
                // more often than further on.
                const int flips = 1 + static_cast<int>(random.bounded(24u));
                for (int f = 0; f < flips; ++f) {
                    const quint32 span = f % 2 ? static_cast<quint32>(bytes.size()) : std::min<quint32>(4096, bytes.size());
                    bytes[static_cast<int>(random.bounded(span))] = static_cast<char>(random.bounded(256u));
                }
            }
            const QString path = damaged + QString::number(i % 2) + QStringLiteral("_") + source;
            QVERIFY(writeAll(path, bytes));
            const reg::MediaProbe probe = reg::probeMedia(path.toStdString());
            QVERIFY(!probe.stopped);
            if (probe.readable) {
                ++readable;
                QVERIFY2(!reg::renderReport(probe.data).empty(), qPrintable(source));
            } else {
                ++refused;
                QVERIFY2(probe.messages.find("file:" + path.toStdString() + ": ") != std::string::npos, probe.messages.c_str());
            }
            if (truncate && i % 10 == 0) {
                ++compared;
                const Described expected = fromFfprobe(path);
                QCOMPARE(probe.readable ? 0 : 109, expected.code);
                QCOMPARE(QString::fromStdString(reg::renderReport(probe.data)), QString::fromUtf8(expected.report));
            }
        }
        QVERIFY(readable > 0 && refused > 0 && compared > 0);
    }
};

VC_CORE_TEST_MAIN(TstRegisterProbe)
#include "tst_register_probe.moc"
