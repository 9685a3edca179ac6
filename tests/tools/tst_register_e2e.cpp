// Black-box runs of the built register.dat with the real ffmpeg on clips made at test time:
// the probe report as the program's parser reads it, progress lines, names that look like
// protocols or hold quotes, every bad input, encoder snapping and AMR, stops that leave no
// ffmpeg and no partial output behind, and holds.
#include "tests/support/Fixtures.h"
#include "tests/support/TestMain.h"
#include "tests/tools/RegisterRun.h"
#include "transcoder/Run.h"

#include <QScopeGuard>
#include <optional>
#include <QtTest>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

using namespace regtest;

namespace {

// The true average rate of a stream in kb/s: all its packet bytes over the file's duration (a
// raw stream, which states none, over the clip's length).
double trueKbps(const QString& path, const QString& stream, double clipSeconds)
{
    // ffprobe prints one line per packet of the chosen stream, holding only that packet's size.
    // Summing these lines gives the stream's payload bytes with no container overhead, which is
    // the figure the program's reported rate is measured against.
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream,
                                        QStringLiteral("-show_entries"), QStringLiteral("packet=size"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), path});
    // The wait is capped at a minute. If ffprobe is still running after that, only the output read
    // so far is summed, which gives a low rate rather than an error.
    p.waitForFinished(60000);
    qint64 bytes = 0;
    // Each CSV line begins with the packet size. The empty piece after the final newline converts
    // to 0 and adds nothing.
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        bytes += l.split(',').first().trimmed().toLongLong();  // packets with side data end in ","
    const double stated = fixtures::probe(path, QStringLiteral("format=duration")).toDouble();
    // For example, 500000 packet bytes over 2.0 seconds give 500000 * 8 / 2 / 1000 = 2000 kb/s.
    return bytes * 8.0 / (stated > 0 ? stated : clipSeconds) / 1000.0;
}

// The tolerance is relative plus 2 absolute units, so small rates are not failed by rounding
// alone. For example, near(140, 128, 0.15) allows up to 128 * 0.15 + 2 = 21.2 of difference, so it
// passes.
bool near(double value, double expected, double tolerance)
{
    return qAbs(value - expected) <= expected * tolerance + 2;
}

// Profile pieces are placed after the fixed settings and before the output. A repeated option such
// as -ar or -s therefore appears later than the general one, and the output path is always the
// last argument.
QStringList jobArgs(const QString& input, const QString& output, const QStringList& profile = {})
{
    // The pieces the program passes for a general profile, in its order.
    return QStringList{QStringLiteral("-y"), QStringLiteral("-i"), input, QStringLiteral("-r"), QStringLiteral("25"),
                       QStringLiteral("-b"), QStringLiteral("300000"), QStringLiteral("-ab"), QStringLiteral("128000"),
                       QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-aspect"), QStringLiteral("1.3333"),
                       QStringLiteral("-s"), QStringLiteral("320x240"), QStringLiteral("-ar"), QStringLiteral("44100")}
           + profile + QStringList{output};
}

} // namespace

// Each test gets its own folder inside dir_, and the generated clips sit in a shared subfolder.
// All of it lives in dir_ and goes when the test object is destroyed.
class TstRegisterE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The folder of clips made once in initTestCase. Every test reads its sources from here
    // through clip().
    QString clips_;

    // Joins a bare name to the clip folder. It does not check that the file exists.
    QString clip(const char* name) const { return clips_ + QLatin1Char('/') + QLatin1String(name); }
    // Creates a folder under the temporary directory and sets every permission bit, so a
    // transcoder run as another user in badInputs can still write there. mkpath also succeeds on
    // an existing folder, so rows that repeat a name, such as snap, share one folder.
    QString freshFolder(const QString& name)
    {
        // The name is used as given, so it may hold a path of several levels; mkpath creates each
        // of them.
        const QString f = dir_.path() + QLatin1Char('/') + name;
        QDir().mkpath(f);
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
                                     | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup | QFile::WriteGroup);
        return f;
    }

private slots:
    // Runs once before any test. It checks that the built program exists and then generates every
    // source with ffmpeg. A failed generation stops the whole test case, since later rows depend
    // on these files.
    void initTestCase()
    {
        // program() gives the path of the built register.dat that every run starts.
        QVERIFY(QFile::exists(program()));
        clips_ = dir_.path() + QStringLiteral("/clips");
        QDir().mkpath(clips_);
        // The temporary directory and the clip folder can be read and entered by others but
        // written only by their owner. A transcoder run as another user can therefore read the
        // clips but cannot create files beside them.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(clips_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // This and the following makeClip calls write two-second clips, matching the 00:00:02
        // duration that probe expects for every file.
        QVERIFY(fixtures::makeClip(clip("av.avi"), 2.0));
        QVERIFY(fixtures::makeClip(clip("av.mp4"), 2.0, QStringLiteral("320x240"),
                                   {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
        QVERIFY(fixtures::makeClip(clip("nostats.mkv"), 2.0, QStringLiteral("320x240"),
                                   {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-b:v"), QStringLiteral("600k"),
                                    QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-b:a"), QStringLiteral("96k")}));
        QVERIFY(fixtures::makeClip(clip("mpeg1.mpg"), 2.0, QStringLiteral("352x288"),
                                   {QStringLiteral("-c:v"), QStringLiteral("mpeg1video"), QStringLiteral("-b:v"), QStringLiteral("800k")}));
        QVERIFY(fixtures::makeVideoOnly(clip("video.mp4"), 2.0, QStringLiteral("176x144")));
        QVERIFY(fixtures::makeAudioOnly(clip("audio.mp3"), 2.0));
        // The containers and codecs the open dialog offers, as cameras, phones, discs and the web
        // write them: MPEG-2 streams carry side data, a phone's MP4 a display rotation, raw
        // streams no duration, and Ogg, FLV, RealMedia and ASF headers nominal rates.
        const QStringList pal = {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=2", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000:duration=2"};
        // Each list holds two lavfi inputs, picture first and tone second. small.mid(0, 4) keeps
        // only the picture input for the raw video streams, and small.mid(4) keeps only the tone
        // for audio.m4a.
        const QStringList small = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=2"};
        // Each entry pairs a file name in the clip folder with the ffmpeg arguments that make it.
        // The name is appended last as the output path.
        const QList<QPair<const char*, QStringList>> made = {
            {"ps.mpeg", pal + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
            {"dvd.vob", pal + QStringList{"-c:v", "mpeg2video", "-b:v", "4000k", "-c:a", "ac3", "-f", "vob"}},
            {"vcd.dat", pal + QStringList{"-target", "pal-vcd", "-f", "vcd"}},
            {"tv.ts", pal + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}},
            {"cam.m2ts", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "ac3", "-f", "mpegts",
                                             "-mpegts_m2ts_mode", "1"}},
            {"h264.ts", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mpegts"}},
            {"av.mov", small + QStringList{"-c:v", "mpeg4", "-c:a", "aac"}},
            {"av.qt", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mov"}},
            {"av.m4v", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "ipod"}},
            {"phone.3gp", small + QStringList{"-s", "176x144", "-c:v", "h263", "-c:a", "libopencore_amrnb", "-ar", "8000",
                                              "-ac", "1", "-b:a", "12.2k"}},
            {"phone.3g2", small + QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-f", "3g2"}},
            {"av.wmv", small + QStringList{"-c:v", "wmv2", "-q:v", "5", "-c:a", "wmav2"}},
            {"av.asf", small + QStringList{"-c:v", "wmv1", "-c:a", "wmav1"}},
            {"av.rm", small + QStringList{"-c:v", "rv10", "-q:v", "5", "-c:a", "ac3"}},
            {"av.rmvb", small + QStringList{"-c:v", "rv20", "-c:a", "ac3", "-f", "rm"}},
            {"av.flv", small + QStringList{"-c:v", "flv", "-q:v", "5", "-c:a", "libmp3lame"}},
            {"h264.flv", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
            {"av.ogv", small + QStringList{"-c:v", "libtheora", "-q:v", "7", "-c:a", "libvorbis", "-b:a", "96k"}},
            {"clip.h264", small.mid(0, 4) + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "h264"}},
            {"clip.mjpeg", small.mid(0, 4) + QStringList{"-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-f", "mjpeg"}},
            {"clip.m2v", small.mid(0, 4) + QStringList{"-c:v", "mpeg2video", "-f", "mpeg2video"}},
            {"audio.m4a", small.mid(4) + QStringList{"-c:a", "aac"}},
        };
        // QVERIFY2 reports the name of the clip whose generation failed, so a missing encoder is
        // easy to trace.
        for (const auto& [name, args] : made)
            QVERIFY2(fixtures::ffmpeg(args + QStringList{clip(name)}), name);
        // A phone's clip: stored sideways with a display matrix that turns it upright.
        QVERIFY(fixtures::ffmpeg({"-i", clip("av.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90", clip("rotated.mp4")}));
        // A width and height of 321x241 are both odd. That is the source the encoder snapping rows
        // expect to come out with even or fixed sizes.
        QVERIFY(fixtures::makeClip(clip("odd.avi"), 1.0, QStringLiteral("321x241")));
        // Uncompressed sound: "The Original Audio Quliay" passes its 1536 or 1411 kb/s.
        QVERIFY(fixtures::makeClip(clip("pcm48.mkv"), 1.0, QStringLiteral("320x240"),
                                   {"-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2"}));
        // A 44100 Hz stereo PCM file is the source of the keep44 rows, next to the 48000 Hz
        // pcm48.mkv.
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2",
                                  "-c:a", "pcm_s16le", clip("pcm44.wav")}));
        // HD pictures for "The original width and height" of the RealMedia profiles, detailed
        // enough that a key picture at full size overflows a RealMedia packet.
        for (const char* size : {"1920x1080", "1280x720"})
            QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25:duration=1").arg(QLatin1String(size)),
                                      "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264",
                                      "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                      clips_ + QStringLiteral("/hd%1.mkv").arg(QLatin1String(size))}));
        // Twenty seconds converted at real-time speed give the stop tests a job that runs.
        QVERIFY(fixtures::makeClip(clip("long.avi"), 20.0, QStringLiteral("160x120")));
        // This text file is the non-media input for probeOfNoMedia, badInputs and
        // outputFormatOutsideTheTable.
        QFile text(clip("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The file is flushed and closed when text goes out of scope at the end of initTestCase.
        text.write("These are not pictures.\n");
    }

    // frameSize is empty for audio-only files because the parsed report then has no picture size.
    // The rotated clip expects 240x320, with width and height swapped by its display rotation.
    void probe_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("frameSize");
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<bool>("hasAudio");
        QTest::newRow("avi video+audio") << "av.avi" << "320x240" << true << true;
        QTest::newRow("mp4 video+audio") << "av.mp4" << "320x240" << true << true;
        QTest::newRow("mkv without stream rates") << "nostats.mkv" << "320x240" << true << true;
        QTest::newRow("mpeg-1 header maximum") << "mpeg1.mpg" << "352x288" << true << true;
        QTest::newRow("video only") << "video.mp4" << "176x144" << true << false;
        QTest::newRow("audio only") << "audio.mp3" << "" << false << true;
        QTest::newRow("mpeg-2 programme stream") << "ps.mpeg" << "720x576" << true << true;
        QTest::newRow("dvd vob with ac3") << "dvd.vob" << "720x576" << true << true;
        QTest::newRow("vcd dat") << "vcd.dat" << "352x288" << true << true;
        QTest::newRow("mpeg-2 transport stream") << "tv.ts" << "720x576" << true << true;
        QTest::newRow("m2ts h264 ac3") << "cam.m2ts" << "320x240" << true << true;
        QTest::newRow("ts h264 aac") << "h264.ts" << "320x240" << true << true;
        QTest::newRow("mov mpeg4 aac") << "av.mov" << "320x240" << true << true;
        QTest::newRow("qt h264") << "av.qt" << "320x240" << true << true;
        QTest::newRow("m4v") << "av.m4v" << "320x240" << true << true;
        QTest::newRow("mp4 rotated a quarter turn") << "rotated.mp4" << "240x320" << true << true;
        QTest::newRow("3gp h263 amr") << "phone.3gp" << "176x144" << true << true;
        QTest::newRow("3g2 mpeg4 aac") << "phone.3g2" << "320x240" << true << true;
        QTest::newRow("wmv, asf nominal rates") << "av.wmv" << "320x240" << true << true;
        QTest::newRow("asf wmv1") << "av.asf" << "320x240" << true << true;
        QTest::newRow("rm, nominal rates") << "av.rm" << "320x240" << true << true;
        QTest::newRow("rmvb rv20") << "av.rmvb" << "320x240" << true << true;
        QTest::newRow("flv, nominal rates") << "av.flv" << "320x240" << true << true;
        QTest::newRow("flv h264 aac") << "h264.flv" << "320x240" << true << true;
        QTest::newRow("ogg, nominal vorbis rate") << "av.ogv" << "320x240" << true << true;
        QTest::newRow("raw h264") << "clip.h264" << "320x240" << true << false;
        QTest::newRow("raw mjpeg") << "clip.mjpeg" << "320x240" << true << false;
        QTest::newRow("raw mpeg-2 video") << "clip.m2v" << "320x240" << true << false;
        QTest::newRow("m4a audio") << "audio.m4a" << "" << false << true;
    }
    // Probes each clip and checks the parsed report against figures measured independently: the
    // whole file's size for the total rate and ffprobe's packet bytes for each stream.
    void probe()
    {
        QFETCH(QString, file);
        QFETCH(QString, frameSize);
        QFETCH(bool, hasVideo);
        QFETCH(bool, hasAudio);
        // The names in the table are plain ASCII, so the Latin-1 conversion is exact.
        const QString path = clip(file.toLatin1().constData());
        // A command line of only -i and a path asks the program for its probe report rather than a
        // conversion.
        const Run r = run({QStringLiteral("-i"), path});
        QCOMPARE(r.code, 0);
        // Every line ends in CR LF.
        QVERIFY(r.out.endsWith("\r\n"));
        // Counting LF against CR LF shows that no bare LF line ending appears anywhere in the
        // report.
        QCOMPARE(r.out.count('\n'), r.out.count("\r\n"));
        const ProbeResult p = parseProbe(r.out);
        // Every clip lasts two seconds, so the duration must read 00:00:02.
        QCOMPARE(p.duration, QStringLiteral("00:00:02"));
        QCOMPARE(p.frameSize, frameSize);
        // The expected total is the file size over its two seconds. A 100000-byte file gives
        // 100000 * 8 / 2 / 1000 = 400 kb/s, and 10% plus 2 is allowed around it.
        const double total = QFileInfo(path).size() * 8.0 / 2.0 / 1000.0;
        QVERIFY2(near(p.total.toDouble(), total, 0.1), qPrintable(p.total + QStringLiteral(" vs ") + QString::number(total)));
        if (hasVideo) {
            // Stream rates are compared with the bytes actually stored, allowing 15%. This covers
            // containers whose headers state only nominal rates.
            const double v = trueKbps(path, QStringLiteral("v:0"), 2.0);
            QVERIFY2(near(p.video.toDouble(), v, 0.15), qPrintable(p.video + QStringLiteral(" vs ") + QString::number(v)));
        } else {
            // A stream the file lacks must leave its field empty, not show zero.
            QVERIFY(p.video.isEmpty());
        }
        if (hasAudio) {
            const double a = trueKbps(path, QStringLiteral("a:0"), 2.0);
            QVERIFY2(near(p.audio.toDouble(), a, 0.15), qPrintable(p.audio + QStringLiteral(" vs ") + QString::number(a)));
        } else {
            QVERIFY(p.audio.isEmpty());
        }
    }

    // The row "." names the clip folder itself, which gives the directory case.
    void probeOfNoMedia_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("text file") << "notes.txt";
        QTest::newRow("directory") << ".";
        QTest::newRow("missing") << "missing.avi";
    }
    void probeOfNoMedia()
    {
        QFETCH(QString, path);
        // Each path is relative to the clip folder; missing.avi is never created.
        const Run r = run({QStringLiteral("-i"), clips_ + QLatin1Char('/') + path});
        QCOMPARE(r.code, 109);  // the source could not be read
        // No bitrate line may reach standard output for a source that cannot be read.
        QVERIFY(!r.out.contains("bitrate:"));
        // Parsing both streams together must still find no total. This shows that error text is
        // never taken for a report.
        QVERIFY(parseProbe(r.out + r.err).total.isEmpty());
        // A reason must still be written on standard error.
        QVERIFY(!r.err.trimmed().isEmpty());
    }

    // Runs one ordinary conversion and checks the progress lines the program passes on, ffmpeg's
    // closing statistics, and the finished file's size, duration and audio rate.
    void progressOfAConversion()
    {
        // The output goes to a folder of its own, so the probes below read only this job's file.
        const QString out = freshFolder(QStringLiteral("progress")) + QStringLiteral("/av.mp4");
        const Run r = run(jobArgs(clip("av.avi"), out));
        QCOMPARE(r.code, 0);
        // Progress lines are separated by CR only, so each line overwrites the previous one on a
        // console.
        QVERIFY(!r.out.contains('\n'));
        const QList<QByteArray> lines = r.out.split('\r');
        // There must be at least one progress line, plus the empty piece after the final CR.
        QVERIFY(lines.size() >= 2);
        QVERIFY(lines.last().isEmpty());  // the last line ends in CR too
        long long last = -1;
        // Every piece except the trailing empty one must be a progress line whose time has two
        // decimals and is followed by bitrate.
        for (const QByteArray& l : lines.mid(0, lines.size() - 1)) {
            QVERIFY2(QRegularExpression(QStringLiteral("^frame= *\\d+ .*time=\\d+\\.\\d\\d bitrate=")).match(QString::fromLatin1(l)).hasMatch(),
                     l.constData());
            // progressSeconds turns a line's time into whole seconds. Values may repeat but must
            // never go back.
            const long long s = progressSeconds(l);
            QVERIFY(s >= last);
            last = s;
        }
        // The last line must reach the clip's full two seconds.
        QCOMPARE(last, 2LL);
        // ffmpeg's closing statistics on standard error (the program reads both) keep to the
        // same whole-seconds form, and name no temporary file.
        const QString messages = QString::fromUtf8(r.err);
        QVERIFY2(messages.contains(QLatin1String("time=")), r.err.constData());
        // The negative lookahead matches any time= that is not followed by digits, a dot, two
        // digits and a space. A single clock in another form anywhere in the text fails the test.
        const QRegularExpression clock(QStringLiteral("time=(?!\\d+\\.\\d\\d )"));
        QVERIFY2(!clock.match(messages).hasMatch(), r.err.constData());
        QVERIFY(!messages.contains(QLatin1String("/proc/self/fd")));
        // The message names the real output path instead of any temporary one.
        QVERIFY(messages.contains(out));
        // probe returns the width and height on separate lines, which gives 320\n240 here.
        QCOMPARE(fixtures::probe(out, QStringLiteral("stream=width,height"), QStringLiteral("v:0")),
                 QStringLiteral("320\n240"));
        // The output's duration must lie within 0.2 s of the two-second source.
        QVERIFY(qAbs(fixtures::probe(out, QStringLiteral("format=duration")).toDouble() - 2.0) < 0.2);
        // "-b" (video) leaves the audio rate of "-ab" alone.
        const double audioKbps = fixtures::probe(out, QStringLiteral("stream=bit_rate"), QStringLiteral("a:0")).toDouble() / 1000;
        // A 128000 b/s request must give about 128 kb/s of audio, within 15% plus 2.
        QVERIFY2(near(audioKbps, 128, 0.15), qPrintable(QString::number(audioKbps)));
    }

    // An extension that ffmpeg knows but the transcoder's table does not. The job must still
    // succeed, and a failing job must leave nothing in the folder.
    void outputFormatOutsideTheTable()
    {
        // An extension ffmpeg knows but the transcoder's table does not: a hidden stand-in
        // file takes the output until it is complete.
        const QString folder = freshFolder(QStringLiteral("nut"));
        const Run r = run(jobArgs(clip("av.avi"), folder + QStringLiteral("/clip.nut")));
        // If the job fails, the last 600 bytes of standard error become the failure message.
        QVERIFY2(r.code == 0, r.err.right(600).constData());
        // The folder must list only the finished file once the job is done.
        QCOMPARE(allEntries(folder), QStringList{QStringLiteral("clip.nut")});
        // The finished file must really be in the format its extension names.
        QCOMPARE(fixtures::probe(folder + QStringLiteral("/clip.nut"), QStringLiteral("format=format_name")), QStringLiteral("nut"));
        const Run bad = run(jobArgs(clip("notes.txt"), folder + QStringLiteral("/bad.nut")));
        QVERIFY(bad.code != 0);
        QCOMPARE(allEntries(folder), QStringList{QStringLiteral("clip.nut")});
    }

    // Each row holds names that ffmpeg could read as a protocol prefix, names that need quoting,
    // or names that start like an option.
    void namesThatLookLikeProtocols_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("pipe") << "pipe:1.avi" << "pipe:2.mp4";
        QTest::newRow("concat") << "concat:a|b.avi" << "concat:c|d.avi";
        QTest::newRow("http") << "http:x.mp4" << "http:y.flv";
        QTest::newRow("quotes and spaces") << "say \"hi\" 'there'.avi" << "a \"b\" c.wmv";
        QTest::newRow("leading dash") << "-odd name.avi" << "-odd out.avi";
    }
    // Converts under each odd name, after probing it, to show the name is handled as a plain local
    // file.
    void namesThatLookLikeProtocols()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        // qHash of the input gives each row a folder of its own.
        const QString folder = freshFolder(QStringLiteral("names-") + QString::number(qHash(input)));
        // The clip is copied into that folder under the odd name itself.
        QVERIFY(QFile::copy(clip("av.avi"), folder + QLatin1Char('/') + input));
        // Relative names in the working directory, where ffmpeg would read a protocol.
        const Run p = run({QStringLiteral("-i"), input}, folder);
        // The probe must succeed on the relative name itself.
        QCOMPARE(p.code, 0);
        // The frame size shows that the copied clip was read, not something a protocol would
        // return.
        QCOMPARE(parseProbe(p.out).frameSize, QStringLiteral("320x240"));
        // The conversion also runs in the folder, with both names relative.
        const Run c = run(jobArgs(input, output), folder);
        QVERIFY2(c.code == 0, c.err.right(600).constData());
        // More than 1000 bytes rules out an empty or header-only output.
        QVERIFY(QFileInfo(folder + QLatin1Char('/') + output).size() > 1000);
        // Exactly the source and the output must remain, and nothing temporary.
        QCOMPARE(allEntries(folder).size(), 2);
    }

    // Each row pairs a broken input or output condition with the exit code and standard-error text
    // expected for it.
    void badInputs_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outputFolder");
        QTest::addColumn<int>("expectedCode");   // -1: any non-zero
        QTest::addColumn<QString>("reason");      // text expected on standard error
        QTest::addColumn<QString>("mode");        // "", "nobody", "fullDisk", "noFfmpeg"
        // As the rows show, 109 covers any source that cannot be read, 105 an output folder that
        // cannot be used or a write that fails, and 101 an ffmpeg that cannot be started.
        QTest::newRow("missing input") << "missing.avi" << "out" << 109 << "No such file or directory" << "";
        QTest::newRow("non-media") << "notes.txt" << "out" << 109 << "Invalid data found" << "";
        QTest::newRow("directory") << "." << "out" << 109 << "Is a directory" << "";
        QTest::newRow("unreadable") << "secret.avi" << "out" << 109 << "Permission denied" << "nobody";
        QTest::newRow("output folder missing") << "av.avi" << "no/such/folder" << 105 << "does not exist" << "";
        QTest::newRow("output folder read-only") << "av.avi" << "readonly" << 105 << "cannot write in output folder" << "nobody";
        // Twenty seconds of MPEG-4 at quality 1 writes far more than the 300000-byte file-size
        // limit set in fullDisk mode.
        QTest::newRow("full disk") << "long.avi" << "out" << 105 << "File too large" << "fullDisk";
        QTest::newRow("ffmpeg missing") << "av.avi" << "out" << 101 << "ffmpeg was not found" << "noFfmpeg";
    }
    // Sets up each broken condition, then runs the job and checks the exit code, the reason given
    // on standard error and that nothing is left behind.
    void badInputs()
    {
        QFETCH(QString, input);
        QFETCH(QString, outputFolder);
        QFETCH(int, expectedCode);
        QFETCH(QString, reason);
        QFETCH(QString, mode);
        // The data tag, with spaces turned into underscores, names a folder for each row.
        const QString base = freshFolder(QStringLiteral("bad-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString out = base + QLatin1Char('/') + outputFolder;
        // The no/such/folder row must stay missing, so only the other rows create their folder.
        if (outputFolder != QLatin1String("no/such/folder"))
            QVERIFY(QDir().mkpath(out));
        // The folder is opened to everyone so that a transcoder run as nobody can write there. For
        // the missing folder this call fails and changes nothing.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
                                       | QFile::ExeOther);
        // The read-only folder then has no write bit for anyone, its owner included.
        if (outputFolder == QLatin1String("readonly"))
            QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        QString in = clips_ + QLatin1Char('/') + input;
        // The unreadable source is a copy that only its owner may read, so another user is
        // refused.
        if (input == QLatin1String("secret.avi")) {
            in = base + QStringLiteral("/secret.avi");
            QVERIFY(QFile::copy(clip("av.avi"), in));
            QFile::setPermissions(in, QFile::ReadOwner);
        }
        QStringList prefix;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList profile;
        // Without root the owner can still read its own secret.avi, so that row is skipped. The
        // read-only folder needs no other user, because even its owner lacks write permission
        // there.
        if (mode == QLatin1String("nobody")) {
            if (getuid() != 0 && input == QLatin1String("secret.avi"))
                QSKIP("needs root to run the transcoder as another user");
            // Root ignores file permissions, so the transcoder is run through setpriv as nobody
            // with no supplementary groups.
            if (getuid() == 0)  // root reads and writes everything: run as an ordinary user
                prefix = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups")};
        } else if (mode == QLatin1String("fullDisk")) {
            // A file-size limit with SIGXFSZ ignored: writes fail as on a full disk.
            prefix = {QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; exec prlimit --fsize=300000 \"$@\""),
                      QStringLiteral("limit")};
            // These pieces make the output large enough to pass the size limit well before the job
            // ends.
            profile = {QStringLiteral("-vcodec"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("1")};
        } else if (mode == QLatin1String("noFfmpeg")) {
            // VC_FFMPEG points the program at the ffmpeg it starts. A path that does not exist
            // gives the ffmpeg missing row.
            env.insert(QStringLiteral("VC_FFMPEG"), QStringLiteral("/nonexistent/ffmpeg"));
        }
        // The empty string leaves the working folder unset. The prefix, when given, wraps the
        // program's command line.
        const Run r = run(jobArgs(in, out + QStringLiteral("/result.avi"), profile), QString(), env, prefix);
        // The program must end with an exit code of its own, not be ended by a signal such as
        // SIGXFSZ.
        QVERIFY(r.normalExit);
        if (expectedCode < 0)
            QVERIFY(r.code != 0);
        else
            QCOMPARE(r.code, expectedCode);
        // On failure the message shows the last 800 bytes of standard error.
        QVERIFY2(r.err.contains(reason.toUtf8()), r.err.right(800).constData());
        // When the output folder exists, the failed job must have left it empty.
        if (QFileInfo::exists(out))
            QCOMPARE(allEntries(out), QStringList());
    }

    // Fills a real, tiny file system instead of using a size limit, and checks the final message
    // and the space it reports.
    void fullOutputDisk()
    {
        // A small file system of its own for the output folder, filled by the conversion.
        const QString folder = freshFolder(QStringLiteral("full"));
        QProcess mount;
        // A 256 KiB tmpfs is mounted on the folder. Mounting needs root, so without it the test is
        // skipped and the mount's own error is shown.
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", folder});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs for a full disk (needs root): ")
                             + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed()));
        // The guard unmounts on every way out of the function, including a failed check, since
        // QVERIFY and QCOMPARE return early.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        const QString out = folder + QStringLiteral("/result.avi");
        const Run r = run(jobArgs(clip("long.avi"), out, {QStringLiteral("-vcodec"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                                                          QStringLiteral("1")}));
        QVERIFY(r.normalExit);
        QCOMPARE(r.code, 105);  // the output folder cannot be written
        // The last line, which the program shows for the failed row, names the output and why.
        // With it the space the failed write met, measured before the partial output went: on
        // this file system next to nothing, where 256 KiB are free once it has gone.
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        // The pattern must match the whole last line. Both paths are escaped because they hold
        // characters such as dots that a regular expression would treat specially.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^register.dat: cannot write \"%1\": no space left on the device holding the "
                                              "output folder \"%2\" \\((\\d+) bytes free when the write failed\\); the "
                                              "partial output was removed$")
                                   .arg(QRegularExpression::escape(out), QRegularExpression::escape(folder)))
                .match(QString::fromUtf8(lines.last()));
        QVERIFY2(m.hasMatch(), lines.last().constData());
        // A figure under 64 KiB shows the free space was measured while the partial output still
        // filled the 256 KiB file system.
        QVERIFY2(m.captured(1).toLongLong() < 64 * 1024, lines.last().constData());
        // No /proc/self/fd path may appear anywhere on standard error.
        QVERIFY2(!r.err.contains("/proc/self/fd"), r.err.right(800).constData());
        // The partial output is gone, leaving the mounted folder empty.
        QCOMPARE(allEntries(folder), QStringList());
    }

    void incompleteOutputIsAFailure()
    {
        // An ffmpeg that reports a failed trailer yet exits 0, as ffmpeg 5.1 can.
        const QString folder = freshFolder(QStringLiteral("trailer"));
        // The fake ffmpeg lives in the test folder and is selected through VC_FFMPEG below.
        const QString fake = folder + QStringLiteral("/fake-ffmpeg");
        QFile f(fake);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script takes its last argument as the output and strips a leading file: from it. It
        // writes a few bytes there, prints the trailer error and exits 0.
        f.write("#!/bin/sh\nfor a; do last=\"$a\"; done\nprintf 'partial' > \"${last#file:}\"\n"
                "echo '[mp4 @ 0x1] Error writing trailer of out.mp4: No space left on device' >&2\nexit 0\n");
        f.close();
        // Only the owner may read and run the script, which is enough for the transcoder started
        // by this test.
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VC_FFMPEG"), fake);
        const QString outFolder = folder + QStringLiteral("/out");
        QDir().mkpath(outFolder);
        const Run r = run(jobArgs(clip("av.avi"), outFolder + QStringLiteral("/x.mp4")), QString(), env);
        // The test expects 106 when ffmpeg exits 0 but its messages show the file was never
        // completed.
        QCOMPARE(r.code, 106);
        // ffmpeg's own error line is passed on to standard error.
        QVERIFY(r.err.contains("Error writing trailer"));
        // The partial bytes the script wrote are removed.
        QCOMPARE(allEntries(outFolder), QStringList());
    }

    // Writes a file of the user's own at the output path first, then runs a job aimed at it.
    void existingOutputIsNeverReplaced()
    {
        const QString folder = freshFolder(QStringLiteral("existing"));
        const QString out = folder + QStringLiteral("/clip.mp4");
        QFile user(out);
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("the user's own file");
        user.close();
        // -y is passed as in every job, yet the user's file must still be kept.
        const Run r = run(jobArgs(clip("av.avi"), out));
        QCOMPARE(r.code, 0);
        QFile again(out);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // The contents must be unchanged, byte for byte.
        QCOMPARE(again.readAll(), QByteArray("the user's own file"));
        // The conversion goes to clip_1.mp4 instead, and must be a real H.264 file.
        QCOMPARE(fixtures::probe(folder + QStringLiteral("/clip_1.mp4"), QStringLiteral("stream=codec_name"), QStringLiteral("v:0")),
                 QStringLiteral("h264"));
        // Standard error names the file actually written.
        QVERIFY(r.err.contains("clip_1.mp4"));
        // Only the user's file and the new one remain.
        QCOMPARE(allEntries(folder).size(), 2);
    }

    // Each row gives the program's pieces for a case an encoder or container would refuse as
    // asked, and the probed values that must come out instead.
    void encoderSnapping_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("expected");
        // A keep-source audio rate MP2 refuses goes to its nearest allowed rate.
        QTest::newRow("mp2 448k") << "av.avi" << "a.mpg"
                                  << QStringList{"-ab", "448000", "-ac", "2", "-ar", "44100"} << "stream=codec_name,bit_rate"
                                  << "a:0" << "mp2\n384000";
        // "The original width and height" of an odd-sized source, for encoders that refuse it.
        QTest::newRow("wmv2 odd") << "odd.avi" << "a.wmv" << QStringList{"-s", "321x241", "-vcodec", "wmv2"}
                                  << "stream=codec_name,width,height" << "v:0" << "wmv2\n322\n242";
        // The aspect of 1.3320 is 321/241 rounded to four places, the source's own shape.
        QTest::newRow("x264 odd") << "odd.avi" << "a.mp4" << QStringList{"-s", "321x241", "-aspect", "1.3320"}
                                  << "stream=codec_name,width,height" << "v:0" << "h264\n322\n242";
        // Here the odd size goes down to 320x240, unlike the 322x242 that wmv2 and x264 give.
        QTest::newRow("rv10") << "odd.avi" << "a.rm" << QStringList{"-s", "321x241"} << "stream=codec_name,width,height"
                              << "v:0" << "rv10\n320\n240";
        // For h263 in 3gp, a 321x241 request comes out at 352x288.
        QTest::newRow("h263 3gp") << "odd.avi" << "a.3gp"
                                  << QStringList{"-s", "321x241", "-ab", "12200", "-ac", "1", "-ar", "8000"}
                                  << "stream=codec_name,width,height" << "v:0" << "h263\n352\n288";
        // The foreign XVID tag must not reach the file; the H.264 stream is tagged avc1 in MP4.
        QTest::newRow("mp4 with a foreign tag") << "av.avi" << "t.mp4"
                                                << QStringList{"-vcodec", "libx264", "-pix_fmt", "yuv420p", "-vtag", "XVID", "-f", "mp4"}
                                                << "stream=codec_name,codec_tag_string" << "v:0" << "h264\navc1";
        // AMR-NB from libavcodec-extra, for ".amr" and the audio of ".3gp".
        QTest::newRow("amr") << "av.avi" << "a.amr" << QStringList{"-ab", "12200", "-ac", "1", "-ar", "8000"}
                             << "stream=codec_name,sample_rate,channels" << "a:0" << "amr_nb\n8000\n1";
        // A 7400 b/s mono request at 8000 Hz still gives AMR-NB at 8000 Hz mono in 3gp.
        QTest::newRow("3gp audio") << "av.avi" << "b.3gp"
                                   << QStringList{"-r", "25", "-b", "200000", "-ab", "7400", "-ac", "1", "-s", "176x144", "-ar", "8000"}
                                   << "stream=codec_name,sample_rate,channels" << "a:0" << "amr_nb\n8000\n1";
    }
    // Runs one conversion per row and compares the probed entries with the row's expected text.
    void encoderSnapping()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QStringList, pieces);
        QFETCH(QString, entry);
        QFETCH(QString, stream);
        const QString folder = freshFolder(QStringLiteral("snap"));
        const QString out = folder + QLatin1Char('/') + output;
        // Only -y, the input and the row's pieces are passed, so none of the fixed jobArgs
        // settings apply.
        const Run r = run(QStringList{QStringLiteral("-y"), QStringLiteral("-i"), clip(input.toLatin1().constData())} + pieces
                          + QStringList{out});
        QVERIFY2(r.code == 0, r.err.right(800).constData());
        // QTEST compares the probe with the row's expected column. probe gives each requested
        // value on its own line.
        QTEST(fixtures::probe(out, entry, stream), "expected");
    }

    // "The Original Audio Quliay" of an uncompressed source, for every audio encoder the profiles
    // use, at the sample rates the program asks for (48000 above 192 kb/s; some profiles override).
    void keepSourceAudioRate_data()
    {
        // Each row gives a source, an output, the program's pieces and the codec, sample rate and
        // channels expected of the audio.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("expected");
        // keep48 asks for 1536 kb/s, the rate of 48000 Hz 16-bit stereo PCM: 48000 * 16 * 2 =
        // 1536000. keep44 asks for 1411 kb/s, from 44100 * 16 * 2 = 1411200, yet still at 48000 Hz
        // as the program asks above 192 kb/s.
        const QStringList keep48{"-ab", "1536000", "-ac", "2", "-ar", "48000"};
        const QStringList keep44{"-ab", "1411000", "-ac", "2", "-ar", "48000"};
        QTest::newRow("vorbis 48k") << "pcm48.mkv" << "a.ogg" << keep48 + QStringList{"-vn", "-acodec", "libvorbis"}
                                    << "vorbis\n48000\n2";
        // The 44.1 kHz source is resampled to the 48000 Hz that was asked for.
        QTest::newRow("vorbis 44.1k source") << "pcm44.wav" << "b.ogg" << keep44 + QStringList{"-vn", "-acodec", "libvorbis"}
                                             << "vorbis\n48000\n2";
        // The later -ar 44100 from the profile wins over the earlier 48000, as the expected rate
        // shows.
        QTest::newRow("vorbis at 44100") << "pcm44.wav" << "c.ogg" << keep44 + QStringList{"-vn", "-acodec", "libvorbis", "-ar", "44100"}
                                         << "vorbis\n44100\n2";
        QTest::newRow("vorbis at 22050") << "pcm48.mkv" << "d.ogg" << keep48 + QStringList{"-vn", "-acodec", "libvorbis", "-ar", "22050"}
                                         << "vorbis\n22050\n2";
        // No -acodec is given, so the encoder follows from the .ogg output, as the expected vorbis
        // shows. -ac 1 gives mono.
        QTest::newRow("vorbis mono") << "pcm48.mkv" << "e.ogg" << QStringList{"-ab", "1536000", "-ac", "1", "-ar", "48000", "-vn"}
                                     << "vorbis\n48000\n1";
        QTest::newRow("mp3") << "pcm48.mkv" << "a.mp3" << keep48 + QStringList{"-vn", "-acodec", "libmp3lame"} << "mp3\n48000\n2";
        QTest::newRow("mp3 flv rate") << "pcm44.wav" << "a.flv" << keep44 + QStringList{"-vcodec", "flv", "-acodec", "libmp3lame", "-ar", "44100"}
                                      << "mp3\n44100\n2";
        QTest::newRow("aac") << "pcm48.mkv" << "a.m4a" << keep48 + QStringList{"-vn", "-acodec", "aac"} << "aac\n48000\n2";
        QTest::newRow("ac3") << "pcm48.mkv" << "a.ac3" << keep48 + QStringList{"-vn", "-acodec", "ac3", "-ar", "48000"}
                             << "ac3\n48000\n2";
        QTest::newRow("ac3 in ra") << "pcm44.wav" << "a.ra" << keep44 + QStringList{"-vn", "-acodec", "ac3", "-ar", "48000"}
                                   << "ac3\n48000\n2";
        QTest::newRow("mp2") << "pcm48.mkv" << "a.mp2" << keep48 + QStringList{"-vn", "-acodec", "mp2"} << "mp2\n48000\n2";
        QTest::newRow("wma") << "pcm44.wav" << "a.wma" << keep44 + QStringList{"-vn", "-acodec", "wmav2"} << "wmav2\n48000\n2";
        QTest::newRow("wav") << "pcm48.mkv" << "a.wav" << keep48 + QStringList{"-vn", "-acodec", "pcm_s16le"}
                             << "pcm_s16le\n48000\n2";
        // For .amr, a 1536 kb/s stereo request at 48000 Hz still ends as AMR-NB at 8000 Hz mono.
        QTest::newRow("amr") << "pcm48.mkv" << "a.amr" << keep48 << "amr_nb\n8000\n1";
    }
    // Each run must succeed, give the expected audio and keep the full length.
    void keepSourceAudioRate()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QStringList, pieces);
        // Every row writes to the one keep-audio folder, so the outputs carry distinct names.
        const QString out = freshFolder(QStringLiteral("keep-audio")) + QLatin1Char('/') + output;
        const Run r = run(QStringList{"-y", "-i", clip(input.toLatin1().constData())} + pieces + QStringList{out});
        QVERIFY2(r.code == 0, r.err.right(800).constData());
        QTEST(fixtures::probe(out, "stream=codec_name,sample_rate,channels", "a:0"), "expected");
        // The sources last one second, so more than 0.9 s shows the audio was not cut short.
        QVERIFY(fixtures::probe(out, "format=duration").toDouble() > 0.9);
    }

    // "The original width and height" of an HD source with the RealMedia profiles' pieces at
    // the highest video quality (6.25 kb/s a line): the picture shrinks to 720x576's area,
    // keeping its aspect, and no picture overflows a RealMedia packet.
    void realMediaFromHd_data()
    {
        // Rates follow 6.25 kb/s a line: 1080 * 6.25 = 6750 kb/s and 720 * 6.25 = 4500 kb/s.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("videoRate");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("expected");
        // Here 864 * 480 = 414720, exactly 720 * 576, and 864/480 = 1.8 stays near 16:9. For rv20
        // the row expects 856x480.
        QTest::newRow("1080p rv10") << "hd1920x1080.mkv" << "6750000" << "rv10" << "rv10\n864\n480";
        QTest::newRow("1080p rv20") << "hd1920x1080.mkv" << "6750000" << "rv20" << "rv20\n856\n480";
        QTest::newRow("720p rv10") << "hd1280x720.mkv" << "4500000" << "rv10" << "rv10\n864\n480";
        // A request far above the others must still give a video stream no higher than 4 Mb/s.
        QTest::newRow("720p rv20 source rate") << "hd1280x720.mkv" << "20000000" << "rv20" << "rv20\n856\n480";
    }
    void realMediaFromHd()
    {
        QFETCH(QString, input);
        QFETCH(QString, videoRate);
        QFETCH(QString, encoder);
        // The size comes from the name: in hd1920x1080.mkv the dot is at index 11, so mid(2, 9)
        // gives 1920x1080.
        const QString size = input.mid(2, input.indexOf(u'.') - 2);
        // The data tag names the output, so every row writes its own file.
        const QString out = freshFolder(QStringLiteral("rm-hd")) + QStringLiteral("/") + QTest::currentDataTag() + QStringLiteral(".rm");
        // -ar appears twice, and ac3 is expected at the later 48000, as the profile pieces add it
        // after the general ones.
        const Run r = run({"-y", "-i", clip(input.toLatin1().constData()), "-r", "25", "-b", videoRate, "-ab", "128000", "-ac", "2",
                           "-aspect", "1.7778", "-s", size, "-ar", "44100", "-vcodec", encoder, "-pix_fmt", "yuv420p",
                           "-acodec", "ac3", "-ar", "48000", out});
        QVERIFY2(r.code == 0, r.err.right(800).constData());
        QTEST(fixtures::probe(out, "stream=codec_name,width,height", "v:0"), "expected");
        // The audio must be AC-3, as requested with -acodec.
        QCOMPARE(fixtures::probe(out, "stream=codec_name", "a:0"), QStringLiteral("ac3"));
        // The video stream's stated rate is at most 4000000 b/s, whatever rate was requested.
        QVERIFY(fixtures::probe(out, "stream=bit_rate", "v:0").toLongLong() <= 4000000);
    }

    // Four signals sent straight to the transcoder, and the case where its parent shell is killed.
    void stops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM") << "TERM";
        QTest::newRow("SIGINT") << "INT";
        QTest::newRow("SIGHUP") << "HUP";
        QTest::newRow("SIGKILL") << "KILL";
        QTest::newRow("parent dies") << "parent";
    }
    // Stops a running job by signal or by the loss of its parent, then checks how it ended and
    // that no process or output remains.
    void stops()
    {
        QFETCH(QString, how);
        const QString folder = freshFolder(QStringLiteral("stop-") + how);
        const QString input = folder + QStringLiteral("/source.avi");
        // The source is copied into the job's own folder, so its path is unique and can be
        // searched for among running processes.
        QVERIFY(QFile::copy(clip("long.avi"), input));
        // The realtime filter paces the twenty-second clip at playback speed, so the job is still
        // running when the stop comes.
        const QStringList args = jobArgs(input, folder + QStringLiteral("/out.mp4"), {QStringLiteral("-vf"), QStringLiteral("realtime")});
        QProcess p;
        if (how == QLatin1String("parent")) {
            // A parent shell that is killed outright while the transcoder runs.
            QStringList shellArgs{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" & wait"), program()};
            p.start(QStringLiteral("sh"), shellArgs + args);
        } else {
            p.start(program(), args);
        }
        // QProcess reports the start of sh or of the program itself, depending on the row.
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // This reads until the latest progress line shows at least one second, or 30 s pass.
        // lastIndexOf from size - 2 skips the CR that ends the last line, so the latest complete
        // line is taken; with no earlier CR, -1 + 1 takes the whole buffer.
        while (progressSeconds(out.mid(out.lastIndexOf('\r', out.size() - 2) + 1)) < 1 && t.elapsed() < 30000) {
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
        }
        QVERIFY2(t.elapsed() < 30000, "the job never reported progress");
        // A process whose command line holds the input path must exist before the stop.
        QVERIFY(!processesMentioning(input).isEmpty());
        QElapsedTimer stopTime;
        stopTime.start();
        // In the parent row the shell gets SIGKILL, not the transcoder.
        if (how == QLatin1String("parent"))
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        else
            ::kill(static_cast<pid_t>(p.processId()),
                   how == QLatin1String("TERM") ? SIGTERM : how == QLatin1String("INT") ? SIGINT
                                                    : how == QLatin1String("HUP")       ? SIGHUP
                                                                                        : SIGKILL);
        // The process QProcess started, whether the shell or the transcoder, must end within ten
        // seconds.
        QVERIFY(p.waitForFinished(10000));
        // SIGKILL cannot be caught, and the parent row reports the shell's end. The exit status
        // and code are therefore checked only for the signals the transcoder can handle.
        if (how != QLatin1String("KILL") && how != QLatin1String("parent")) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            // The test expects 108 for a stopped job, the same code holds expects when a held job
            // is stopped.
            QCOMPARE(p.exitCode(), 108);
        }
        // No transcoder and no ffmpeg of this job remain, and nothing but the source is left.
        QCOMPARE(waitForNoProcess(input), QList<int>());
        // Everything must be gone within five seconds of the signal.
        QVERIFY(stopTime.elapsed() < 5000);
        // Only the copied source may remain in the folder.
        QCOMPARE(allEntries(folder), QStringList{QStringLiteral("source.avi")});
    }

    // A hold, as the program sends it (before the transcoder is even running, or under way),
    // stops ffmpeg and nothing else: no progress while held, the transcoder itself never stopped.
    // Released, the job ends complete; stopped while held, it ends as any stop does.
    void holds_data()
    {
        // atStart holds the job before any progress is seen. release decides whether the hold is
        // lifted or the job is stopped while held.
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("release");
        QTest::newRow("held under way, released") << false << true;
        QTest::newRow("held at the start, released") << true << true;
        QTest::newRow("held under way, stopped") << false << false;
    }
    // Drives transcoder::Run directly, as the program does, and watches the ffmpeg process state
    // and the output while it is held.
    void holds()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, release);
        // The counter gives each row a folder of its own; otherwise all rows would share hold-<n>
        // names built from one fixed string.
        static int round = 0;
        const QString folder = freshFolder(QStringLiteral("hold-%1").arg(++round));
        const QString input = folder + QStringLiteral("/source.avi");
        QVERIFY(QFile::copy(clip("long.avi"), input));
        // The output and ended signals of transcoder::Run fill out and ending. ending stays empty
        // until the job ends.
        transcoder::Run run;
        QByteArray out;
        std::optional<transcoder::Ending> ending;
        connect(&run, &transcoder::Run::output, this, [&](const QByteArray& chunk) { out += chunk; });
        connect(&run, &transcoder::Run::ended, this, [&](const transcoder::Ending& e) { ending = e; });
        // -t 3 limits the job to three seconds, so a released hold finishes soon.
        run.start(program(), jobArgs(input, folder + QStringLiteral("/out.mp4"), {"-vf", "realtime", "-t", "3"}), folder);
        // This uses the same trick as in stops: it skips the final CR to read the latest complete
        // progress line.
        auto lastSeconds = [&] { return progressSeconds(out.mid(out.lastIndexOf('\r', out.size() - 2) + 1)); };
        // In the rows held under way, the hold waits for at least a second of progress; held at
        // the start, it comes at once.
        if (!atStart)
            QTRY_VERIFY_WITH_TIMEOUT(lastSeconds() >= 1, 30000);
        // The hold is sent only after the job was started above, even when no progress has been
        // seen yet.
        run.pause();
        QList<int> ffmpeg;
        // Waits up to ten seconds for the transcoder's child, the ffmpeg. The assignment inside
        // the condition keeps the list for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(ffmpeg = childrenOf(int(run.pid()))).isEmpty(), 10000);
        // State T in the process table means the process is stopped.
        QTRY_COMPARE(processState(ffmpeg[0]), QByteArray("T"));
        QTest::qWait(300);  // a line written just before the hold may still come in
        // The output size is noted after the settling wait, so only later writes count.
        const qsizetype seen = out.size();
        QTest::qWait(1200);
        // No output may arrive during 1.2 seconds of hold.
        QCOMPARE(out.size(), seen);
        // Only ffmpeg is stopped; the transcoder itself keeps running.
        QVERIFY(processState(int(run.pid())) != "T");
        // The job must not have ended while held.
        QVERIFY(!ending);
        if (release) {
            run.resume();
            // After the release ffmpeg must leave the stopped state.
            QTRY_VERIFY(processState(ffmpeg[0]) != "T");
            QTRY_VERIFY_WITH_TIMEOUT(ending.has_value(), 30000);
            // On failure the message is the runner's error line.
            QVERIFY2(ending->ok(), qPrintable(run.errorLine()));
            long long furthest = 0;
            // The largest time over every progress line, since lines are separated by CR.
            for (const QByteArray& line : out.split('\r'))
                furthest = std::max(furthest, progressSeconds(line));
            // Reaching two seconds or more, with ffmpeg seen held first, shows progress went on
            // after the release.
            QVERIFY(furthest >= 2);  // the progress went on after the release
            // The output must span the three seconds set by -t.
            QVERIFY(qAbs(fixtures::probe(folder + QStringLiteral("/out.mp4"), QStringLiteral("format=duration")).toDouble() - 3.0) < 0.2);
        } else {
            QElapsedTimer stopTime;
            stopTime.start();
            // A five-second grace is given before the SIGKILL. The job is stopped while ffmpeg is
            // still held.
            run.stop(5000);
            QTRY_VERIFY_WITH_TIMEOUT(ending.has_value(), 5000);
            QVERIFY(stopTime.elapsed() < 2000);  // the transcoder ended it, not the grace's SIGKILL
            // A stop while held ends with the same 108 as a signalled stop in stops.
            QCOMPARE(ending->exitCode, 108);
            // No process that names the input remains, and only the source is left in the folder.
            QCOMPARE(waitForNoProcess(input), QList<int>());
            QCOMPARE(allEntries(folder), QStringList{QStringLiteral("source.avi")});
        }
    }
};

// VC_TEST_MAIN supplies main for this test class. The moc include below it builds the Q_OBJECT
// code.
VC_TEST_MAIN(TstRegisterE2e)
#include "tst_register_e2e.moc"
