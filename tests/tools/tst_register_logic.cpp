// The transcoder's computing parts as tables: its command-line forms, the translation and
// snapping of output options, the ffmpeg command line built from them, progress lines and the probe report built from ffprobe text.
// (Its "vts://" inputs and their sectors: tests/transcoder.)
#include "tests/support/TestMain.h"
#include "transcoder/ArgSplit.h"
#include "transcoder/Lines.h"
#include "tools/register/CommandLine.h"
#include "tools/register/FfmpegArgs.h"
#include "tools/register/Messages.h"
#include "tools/register/ProbeReport.h"
#include "tools/register/Progress.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

// Expected tail of a RealMedia video row whose options bring no rate buffer of their own: a
// -maxrate of 4000000 and a -bufsize of 400000. The rows "rm slow frames" and "rm own buffer" show
// the two cases where this differs.
#define RM_BUFFER "-maxrate|4000000|-bufsize|400000"

namespace {

// Flattens an argument vector into one '|'-joined string, so a whole list can be compared against
// one table cell. An empty vector gives "", which is what the failing and option-less rows expect.
QString joined(const std::vector<std::string>& v)
{
    QStringList l;
    for (const auto& s : v)
        l << QString::fromStdString(s);
    return l.join(QLatin1Char('|'));
}

} // namespace

// Data-driven Qt tests for the register tool's pure functions. Each `_data` slot builds a table
// and its twin slot runs one row per call through QFETCH/QTEST. The last three slots feed
// hand-built text instead of tables.
class TstRegisterLogic : public QObject {
    Q_OBJECT
private slots:
    // Rows for reg::parseCommandLine. When "ok" is false, only the presence of an error message is
    // checked, so the other columns of a failing row are left empty.
    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("probe");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("options");
        // A lone input with no output is read as a probe: the output and the options stay empty.
        QTest::newRow("probe") << "-i a.avi" << true << true << "a.avi" << "" << "";
        // The quoted paths must survive splitting with their spaces intact. "-y", "-i" and both
        // paths are taken out, and the options keep their order.
        QTest::newRow("conversion")
            << "-y -i \"/m y/a.avi\" -r 25 -b 799000 -ab 128000 -ac 2 -aspect 1.3333 -s 320x240 -ar 44100 -vcodec wmv2 \"/o/a b.wmv\""
            << true << false << "/m y/a.avi" << "/o/a b.wmv"
            << "-r|25|-b|799000|-ab|128000|-ac|2|-aspect|1.3333|-s|320x240|-ar|44100|-vcodec|wmv2";
        QTest::newRow("target") << "-y -i a.mpg -ac 2 -target pal-vcd out.mpg" << true << false << "a.mpg" << "out.mpg"
                                << "-ac|2|-target|pal-vcd";
        // Each failing row leaves out one required piece or adds one too many: no arguments at
        // all, no output, a last word that is an option rather than a path, no input, or a second
        // "-i".
        QTest::newRow("no arguments") << "" << false << false << "" << "" << "";
        QTest::newRow("no output") << "-y -i a.avi" << false << false << "" << "" << "";
        QTest::newRow("output is an option") << "-y -i a.avi -ac 2 -an" << false << false << "" << "" << "";
        QTest::newRow("no input") << "-y -ac 2 out.avi" << false << false << "" << "" << "";
        QTest::newRow("two inputs") << "-y -i a.avi -i b.avi out.avi" << false << false << "" << "" << "";
    }
    // Runs one command-line row: split the text as a shell would, parse it, then compare each
    // field only when parsing was expected to succeed.
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        std::string error;
        // The error string is filled only on failure. A failed parse returns an empty optional,
        // which the has_value() comparison checks.
        const auto cl = reg::parseCommandLine(argsplit::Split(line.toStdString()), error);
        QCOMPARE(cl.has_value(), ok);
        // Returning here keeps the dereferences of cl below from being reached on an empty
        // optional.
        if (!ok) {
            QVERIFY(!error.empty());
            return;
        }
        QTEST(cl->probe, "probe");
        QTEST(QString::fromStdString(cl->input), "input");
        QTEST(QString::fromStdString(cl->output), "output");
        QTEST(joined(cl->outputOptions), "options");
    }

    // Rows for reg::planOutput. "expected" is the rewritten option list and "muxer" is the format
    // name derived from the extension, "-f" or "-target"; an unknown extension gives "".
    void outputPlans_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("muxer");
        // -b is the video rate and -ab the audio rate, whatever their order.
        QTest::newRow("legacy rates") << "-r 25 -b 799000 -ab 128000 -ac 2" << "x.avi"
                                      << "-r|25|-b:v|799000|-b:a|128000|-ac|2" << "avi";
        // Without a muxer-specific rule, the rate options are only renamed in place, so their
        // order in the output matches the input.
        QTest::newRow("ab before b") << "-ab 96000 -b 500000" << "x.mp4" << "-b:a|96000|-b:v|500000" << "mp4";
        // MP2 takes only its table: 448 kb/s goes to 384, and at 22.05 kHz 192 to 160.
        QTest::newRow("mp2 448") << "-ab 448000 -ac 2 -ar 44100" << "x.mpg" << "-b:a|384000|-ac|2|-ar|44100" << "mpeg";
        QTest::newRow("mp2 lsf") << "-ab 192000 -ar 22050" << "x.mp2" << "-b:a|160000|-ar|22050" << "mp2";
        // The MP2 table applies from "-acodec mp2" even in a Matroska file: 100000 drops to the
        // 96000 below it.
        QTest::newRow("mp2 by codec") << "-ab 100000 -acodec mp2" << "x.mkv" << "-b:a|96000|-acodec|mp2" << "matroska";
        // For WMA the rate is raised, not lowered: 16000 is below the floor and becomes 24000.
        QTest::newRow("wma minimum") << "-ab 16000" << "x.wma" << "-b:a|24000" << "asf";
        // libvorbis: the range depends on the sample rate and the channels (PCM sources keep 1536k).
        QTest::newRow("vorbis 48k stereo") << "-ab 1536000 -ac 2 -ar 48000 -vn -acodec libvorbis" << "x.ogg"
                                           << "-b:a|500000|-ac|2|-ar|48000|-vn|-acodec|libvorbis" << "ogg";
        // Mono at 44.1 kHz caps at 240000, so a PCM-like 1411000 is cut to that.
        QTest::newRow("vorbis 44.1k mono") << "-ab 1411000 -ac 1 -ar 44100" << "x.ogg" << "-b:a|240000|-ac|1|-ar|44100" << "ogg";
        QTest::newRow("vorbis 22.05k high") << "-ab 320000 -ac 2 -ar 22050" << "x.ogg" << "-b:a|180000|-ac|2|-ar|22050" << "ogg";
        QTest::newRow("vorbis 22.05k low") << "-ab 16000 -ac 2 -ar 22050" << "x.ogg" << "-b:a|30000|-ac|2|-ar|22050" << "ogg";
        QTest::newRow("vorbis 32k") << "-ab 500000 -ac 2 -ar 32000" << "x.ogg" << "-b:a|380000|-ac|2|-ar|32000" << "ogg";
        QTest::newRow("vorbis 8k mono") << "-ab 64000 -ac 1 -ar 8000" << "x.ogg" << "-b:a|42000|-ac|1|-ar|8000" << "ogg";
        // Two "-ac" options: the last one (mono) sets the ceiling, giving 240000 as in the mono
        // row. Both "-ac" options stay in the list.
        QTest::newRow("vorbis last ac wins") << "-ab 1536000 -ac 2 -ar 48000 -ac 1" << "x.ogg"
                                             << "-b:a|240000|-ac|2|-ar|48000|-ac|1" << "ogg";
        // Without "-ac" the channel count is unknown, and the 44.1 kHz ceiling lands at 240000,
        // the same as the mono row.
        QTest::newRow("vorbis channels unknown") << "-ab 1536000 -ar 44100" << "x.mka" << "-b:a|240000|-ar|44100"
                                                 << "matroska";
        // Six channels at 48 kHz allow up to 1440000, so 1536000 is trimmed only slightly.
        QTest::newRow("vorbis 5.1") << "-ab 1536000 -ac 6 -ar 48000" << "x.ogg" << "-b:a|1440000|-ac|6|-ar|48000" << "ogg";
        QTest::newRow("vorbis in range") << "-ab 128000 -ac 2 -ar 44100" << "x.ogg" << "-b:a|128000|-ac|2|-ar|44100" << "ogg";
        // The m4a extension maps to the "ipod" muxer, and AAC keeps even 448000 unchanged.
        QTest::newRow("aac any rate") << "-ab 448000" << "x.m4a" << "-b:a|448000" << "ipod";
        // Odd sizes for libx264, wmv2 and xvid; rv10 multiples of 16, rv20 of 4; H.263 five sizes.
        QTest::newRow("x264 odd") << "-s 321x241 -aspect 1.3320" << "x.mp4" << "-s|322x242|-aspect|1.3320" << "mp4";
        // wmv2 needs even sizes: 321x241 becomes 322x242. With no "-aspect" given, the source
        // shape 321:241 is added so that rounding does not stretch the picture.
        QTest::newRow("wmv2 odd adds aspect") << "-s 321x241 -vcodec wmv2" << "x.wmv"
                                              << "-s|322x242|-aspect|321:241|-vcodec|wmv2" << "asf";
        // 175x143 rounds up to 176x144 for libxvid; the given aspect is kept as is.
        QTest::newRow("xvid odd") << "-s 175x143 -vcodec libxvid -aspect 1.2238" << "x.avi"
                                  << "-s|176x144|-vcodec|libxvid|-aspect|1.2238" << "avi";
        // AVI with the default encoder leaves an odd size alone, unlike the libx264 row above.
        QTest::newRow("mpeg4 keeps odd") << "-s 321x241 -aspect 1.3320" << "x.avi" << "-s|321x241|-aspect|1.3320" << "avi";
        // RealMedia video also gets a rate-control buffer that keeps each picture (one packet)
        // far below 64 kB.
        QTest::newRow("rv10") << "-s 330x250 -aspect 1.32" << "x.rm" << "-s|336x256|-aspect|1.32|" RM_BUFFER << "rm";
        QTest::newRow("rv20") << "-s 330x250 -aspect 1.32 -vcodec rv20" << "x.rm"
                              << "-s|332x252|-aspect|1.32|-vcodec|rv20|" RM_BUFFER << "rm";
        // HD pictures shrink to 720x576's area, keeping their aspect; the video rate has a ceiling.
        QTest::newRow("rm 1080p") << "-r 25 -b 6750000 -s 1920x1080 -aspect 1.7778" << "x.rm"
                                  << "-r|25|-b:v|4000000|-s|864x480|-aspect|1.7778|" RM_BUFFER << "rm";
        // 1280x720 shrinks to 856x480, whose sides are multiples of 4 for rv20. With no aspect in
        // the options, 1280:720 is added.
        QTest::newRow("rm 720p rv20") << "-r 25 -b 2000000 -s 1280x720 -vcodec rv20" << "x.rm"
                                      << "-r|25|-b:v|2000000|-s|856x480|-aspect|1280:720|-vcodec|rv20|" RM_BUFFER << "rm";
        // A portrait source keeps its orientation: the landscape 864x480 is swapped to 480x864.
        QTest::newRow("rm portrait") << "-s 1080x1920 -aspect 0.5625" << "x.rm" << "-s|480x864|-aspect|0.5625|" RM_BUFFER << "rm";
        // At 5 frames per second the video rate is held to 2000000 and the -maxrate follows it,
        // while -bufsize stays 400000.
        QTest::newRow("rm slow frames") << "-r 5 -b 3000000" << "x.rm" << "-r|5|-b:v|2000000|-maxrate|2000000|-bufsize|400000"
                                        << "rm";
        // When the profile sets its own -maxrate and -bufsize, they are kept and no RM_BUFFER is
        // added.
        QTest::newRow("rm own buffer") << "-b 300000 -maxrate 500k -bufsize 300k" << "x.rm"
                                       << "-b:v|300000|-maxrate|500k|-bufsize|300k" << "rm";
        // With "-vn" no video is written, so there is no buffer and no size rule; the ac3 rate
        // passes through at 1536000.
        QTest::newRow("ra audio only") << "-vn -ab 1536000 -acodec ac3 -ar 48000" << "x.ra"
                                       << "-vn|-b:a|1536000|-acodec|ac3|-ar|48000" << "rm";
        // The rv10 shrink also applies in an AVI, to 1360x768 with the aspect added. No rate
        // buffer follows, since that belongs only to the rm muxer.
        QTest::newRow("rv10 macroblock limit") << "-s 1920x1080 -vcodec rv10" << "x.avi"
                                               << "-s|1360x768|-aspect|1920:1080|-vcodec|rv10" << "avi";
        // 320x240 snaps up to 352x288 among H.263's sizes. A 3gp output also gets "-ac 1 -ar 8000"
        // appended for its AMR-NB audio.
        QTest::newRow("h263 3gp") << "-s 320x240 -aspect 1.3333" << "x.3gp" << "-s|352x288|-aspect|1.3333|-ac|1|-ar|8000" << "3gp";
        QTest::newRow("h263 small") << "-s 160x120 -aspect 1.3333" << "x.3gp" << "-s|176x144|-aspect|1.3333|-ac|1|-ar|8000" << "3gp";
        // AMR-NB is mono at 8 kHz; its own rates.
        QTest::newRow("amr") << "-ab 12200 -ac 2 -ar 44100" << "x.amr" << "-b:a|12200|-ac|1|-ar|8000" << "amr";
        // With no "-ac" or "-ar" to rewrite, the mono and 8 kHz options are appended at the end.
        QTest::newRow("amr unnamed rate") << "-ab 12200" << "x.amr" << "-b:a|12200|-ac|1|-ar|8000" << "amr";
        // 13000 is not an AMR-NB rate and drops to 12200 below it.
        QTest::newRow("amr rate") << "-ab 13000 -ac 1 -ar 8000" << "x.3gp" << "-b:a|12200|-ac|1|-ar|8000" << "3gp";
        // With "-target", the options are left untouched and the muxer comes from the target name
        // ("vcd").
        QTest::newRow("target keeps options") << "-ac 2 -target pal-vcd" << "x.mpg" << "-ac|2|-target|pal-vcd" << "vcd";
        // An ISO media container refuses a foreign codec tag; AVI takes it.
        QTest::newRow("explicit format") << "-vcodec libx264 -pix_fmt yuv420p -vtag XVID -f mp4" << "x.avi"
                                         << "-vcodec|libx264|-pix_fmt|yuv420p|-f|mp4" << "mp4";
        QTest::newRow("avi keeps its tag") << "-vcodec libx264 -vtag XVID" << "x.avi" << "-vcodec|libx264|-vtag|XVID" << "avi";
        // Options and encoder names that ffmpeg 5.1 no longer knows.
        QTest::newRow("old names") << "-acodec libfaac -vcodec xvid -sameq" << "x.avi"
                                   << "-acodec|aac|-vcodec|libxvid|-q:v|2" << "avi";
        // The old AMR encoder name is replaced, its rate is snapped to 12200, and "-deinterlace"
        // becomes the yadif video filter.
        QTest::newRow("old amr") << "-acodec libamr_nb -ab 13000 -deinterlace" << "x.3gp"
                                 << "-acodec|libopencore_amrnb|-b:a|12200|-vf|yadif|-ac|1|-ar|8000" << "3gp";
        // An unknown extension yields no muxer and no rewriting beyond the "-b:a" rename.
        QTest::newRow("unknown extension") << "-ab 128000" << "x.zzz" << "-b:a|128000" << "";
        // With "-an" the MP2 snapping of the "mp2 448" row is skipped, since no audio is encoded.
        QTest::newRow("no audio no snap") << "-an -ab 448000" << "x.mpg" << "-an|-b:a|448000" << "mpeg";
    }
    // Runs one row: the options are split as one command line, then planned against the output
    // path alone.
    void outputPlans()
    {
        QFETCH(QString, options);
        QFETCH(QString, output);
        const reg::OutputPlan plan = reg::planOutput(argsplit::Split(options.toStdString()), output.toStdString());
        QTEST(joined(plan.options), "expected");
        QTEST(QString::fromStdString(plan.muxer), "muxer");
    }

    // The whole ffmpeg command line: the profile's options through planOutput, then the input
    // (a file, or a DVD's sectors with what the reader found at their head) and the output.
    void ffmpegCommandLines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("unnamed");      // the output is an unnamed file
        QTest::addColumn<qlonglong>("audioAt");  // the chosen DVD audio's first packet (-1 none)
        QTest::addColumn<qlonglong>("subAt");    // the chosen subpicture's first packet (-1 none)
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QString>("expected");  // after the fixed leading options
        QTest::addColumn<QString>("notes");
        // The AVI profile and its planned form: aviOut is what planOutput gives for avi, followed
        // by the output "OUT" that ffmpegArguments puts last.
        const QString avi = "-r 25 -b 800000 -s 320x240 -aspect 1.3333 -ab 128000 -ac 2 -ar 44100";
        const QString aviOut = "-r|25|-b:v|800000|-s|320x240|-aspect|1.3333|-b:a|128000|-ac|2|-ar|44100|OUT";
        // In this locator, 0x80 is the audio stream id, the "0" after it means no subpicture, and
        // 100 and 5000 are the sector range quoted in the notes rows.
        const QString vts = "vts://01*100*5000*0x80*0*/d";
        // Files: ffmpeg picks the muxer from a named output, is told it for an unnamed one.
        QTest::newRow("file named") << "/m/a.avi" << avi << "x.avi" << false << -1LL << -1LL << false
                                    << "-i|file:/m/a.avi|" + aviOut << "";
        QTest::newRow("file unnamed") << "/m/a.avi" << avi << "x.avi" << true << -1LL << -1LL << false
                                      << "-i|file:/m/a.avi|-f|avi|" + aviOut << "";
        // The "file:" prefix makes ffmpeg read an http-like name as a local path, and the unnamed
        // output still gets its "-f mp3".
        QTest::newRow("protocol-like name") << "http://h/a.avi" << "-ab 64000" << "x.mp3" << true << -1LL << -1LL << false
                                            << "-i|file:http://h/a.avi|-f|mp3|-b:a|64000|OUT" << "";
        // The output is unnamed, yet no "-f" is added, because "-target" already chooses the
        // format.
        QTest::newRow("format named by -target") << "/m/a.avi" << "-ac 2 -target pal-vcd" << "x.mpg" << true << -1LL << -1LL
                                                 << false << "-i|file:/m/a.avi|-ac|2|-target|pal-vcd|OUT" << "";
        // Sizes and rates snapped for the encoders: H.263 sizes, AMR-NB mono at 8 kHz.
        QTest::newRow("3gp snapped") << "/m/a.avi" << "-s 320x240 -aspect 1.3333 -ab 13000 -ac 2 -ar 44100" << "x.3gp" << true
                                     << -1LL << -1LL << false
                                     << "-i|file:/m/a.avi|-f|3gp|-s|352x288|-aspect|1.3333|-b:a|12200|-ac|1|-ar|8000|OUT"
                                     << "";
        // DVD: sectors on standard input, the title's video and the chosen audio mapped.
        QTest::newRow("dvd audio at start") << vts << avi << "x.avi" << true << 0LL << -1LL << true
                                            << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-map|0:#0x80|-f|avi|" + aviOut
                                            << "";
        // The audio's first packet at 20000000 raises -probesize to 24000000 and adds
        // -analyzeduration. A named output gets no "-f".
        QTest::newRow("dvd late audio") << vts << avi << "x.avi" << false << 20000000LL << -1LL << false
                                        << "-f|mpeg|-probesize|24000000|-analyzeduration|100000000000|-i|pipe:0|-map|0:v:0|"
                                           "-map|0:#0x80|" + aviOut
                                        << "";
        // MPEG audio id 0xC1 is mapped as 0x1c1, with 0x100 added. A "-vn" output maps no video.
        QTest::newRow("dvd mpeg audio id") << "vts://02*0*99*0xC1*0*/d" << "-vn -ab 128000" << "x.mp3" << false << 0LL << -1LL
                                           << false << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:#0x1c1|-vn|-b:a|128000|OUT"
                                           << "";
        // An audio field of 0 means none was chosen, so only the video is mapped and no note is
        // given.
        QTest::newRow("dvd no audio chosen") << "vts://01*100*5000*0*0*/d" << "-ab 128000" << "x.mp4" << false << -1LL << -1LL
                                             << false << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-b:a|128000|OUT" << "";
        // audioAt of -1 with an audio id set: that stream is not mapped, and the note names it and
        // the sector range.
        QTest::newRow("dvd audio missing") << vts << "-ab 128000" << "x.mp4" << false << -1LL << -1LL << false
                                           << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-b:a|128000|OUT"
                                           << "audio stream 0x80 has no packet in sectors 100 to 5000; the output has no audio";
        // Audio exists at 0, but "-an" in the profile keeps it from being mapped.
        QTest::newRow("dvd output without audio") << vts << "-an -b 800000" << "x.mp4" << false << 0LL << -1LL << false
                                                  << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-an|-b:v|800000|OUT" << "";
        // An output whose encoders are unknown gets both streams.
        QTest::newRow("dvd unknown muxer") << vts << "-ab 128000" << "x.zzz" << false << 0LL << -1LL << false
                                           << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-map|0:#0x80|-b:a|128000|OUT" << "";
        // Burn-in: the subpicture overlaid at the DVD's size, the profile's video filter joining
        // the graph (ffmpeg refuses -vf beside -filter_complex), the palette handed to the decoder.
        QTest::newRow("burn-in") << "vts://01*100*5000*0x80*0x21*/d" << "-deinterlace -s 320x240 -aspect 1.3333" << "x.mp4"
                                 << false << 0LL << 3000000LL << true
                                 << "-f|mpeg|-probesize|7000000|-analyzeduration|100000000000|-palette|PALETTE|-i|pipe:0|"
                                    "-filter_complex|[0:v:0][0:#0x21]overlay=eof_action=pass,yadif[burned]|-map|[burned]|"
                                    "-map|0:#0x80|-s|320x240|-aspect|1.3333|OUT"
                                 << "";
        // With no audio and no palette, -probesize stays 5000000. Both -vf and -filter:v chains
        // are joined into the overlay graph in order and are dropped as separate options.
        QTest::newRow("burn-in without palette") << "vts://01*100*5000*0*0x20*/d" << "-vf hflip -filter:v vflip" << "x.mp4"
                                                 << false << -1LL << 0LL << false
                                                 << "-f|mpeg|-probesize|5000000|-i|pipe:0|-filter_complex|"
                                                    "[0:v:0][0:#0x20]overlay=eof_action=pass,hflip,vflip[burned]|-map|[burned]|OUT"
                                                 << "";
        // subAt of -1: nothing is overlaid, and the profile's -vf stays a plain option. The
        // palette flag is true, yet no -palette appears.
        QTest::newRow("subtitle missing") << "vts://01*100*5000*0x80*0x20*/d" << "-vf yadif" << "x.mp4" << false << 0LL << -1LL
                                          << true << "-f|mpeg|-probesize|5000000|-i|pipe:0|-map|0:v:0|-map|0:#0x80|-vf|yadif|OUT"
                                          << "subtitle 0x20 has no packet in sectors 100 to 5000; nothing is burned in";
        // Audio-only output: neither the video nor the overlay is mapped, although the -palette
        // option is still passed before the input.
        QTest::newRow("audio-only output ignores subtitle") << "vts://01*100*5000*0x80*0x20*/d" << "-vn -ab 128000" << "x.mp3"
                                                            << false << 0LL << 0LL << true
                                                            << "-f|mpeg|-probesize|5000000|-palette|PALETTE|-i|pipe:0|"
                                                               "-map|0:#0x80|-vn|-b:a|128000|OUT"
                                                            << "";
    }
    void ffmpegCommandLines()
    {
        QFETCH(QString, input);
        QFETCH(QString, options);
        QFETCH(QString, output);
        QFETCH(bool, unnamed);
        QFETCH(qlonglong, audioAt);
        QFETCH(qlonglong, subAt);
        QFETCH(bool, palette);
        const reg::OutputPlan plan = reg::planOutput(argsplit::Split(options.toStdString()), output.toStdString());
        reg::DvdFacts facts;
        // A plain file passes a null facts pointer, which gives the file: input form instead of
        // pipe:0.
        const bool dvd = input.startsWith("vts://");
        if (dvd) {
            std::string error;
            facts.locator = *transcoder::ParseVtsLocator(input.toStdString(), error);
            facts.audioFirst = audioAt;
            facts.subtitleFirst = subAt;
            // An empty paletteOption stands for no palette, matching the rows whose palette column
            // is false.
            facts.paletteOption = palette ? "PALETTE" : "";
        }
        // "OUT" is passed as the output, which is why each expected string ends with it.
        const reg::FfmpegCall call =
            reg::ffmpegArguments(plan, input.toStdString(), dvd ? &facts : nullptr, "OUT", unnamed);
        const QString all = joined(call.args);
        // Every call must begin with these options, including "-progress pipe:3", whose output
        // ProgressReader parses in progressLines.
        const QString lead = "-hide_banner|-nostdin|-nostats|-loglevel|info|-progress|pipe:3|-y|";
        QVERIFY2(all.startsWith(lead), qPrintable(all));
        // mid() drops the verified lead, so each table cell lists only the variable part.
        QTEST(all.mid(lead.size()), "expected");
        QTEST(joined(call.notes), "notes");
    }

    // ProgressReader turns ffmpeg's "-progress" key=value blocks into one statistics line per
    // block. The block ends at a "progress=" line.
    void progressLines()
    {
        reg::ProgressReader reader;
        // total_size 307200 bytes is 300 kB (307200/1024), and out_time_us 4000000 is 4.00
        // seconds. The block is cut off mid-key at "progr".
        const std::string first = "frame=100\nfps=25.00\nstream_0_0_q=2.0\nbitrate= 614.4kbits/s\ntotal_size=307200\n"
                                  "out_time_us=4000000\nout_time_ms=4000000\nout_time=00:00:04.000000\nspeed=1.0x\nprogr";
        QVERIFY(reader.feed(first.data(), first.size()).empty());  // a block split across reads waits
        // The rest of the key completes the block, so exactly one line comes out. 13 is the length
        // of "ess=continue\n".
        const auto lines = reader.feed("ess=continue\n", 13);
        QCOMPARE(lines.size(), size_t(1));
        const std::string& l = lines[0];
        QCOMPARE(l.back(), '\r');
        QVERIFY(l.find('\n') == std::string::npos);
        QVERIFY2(l.find("time=4.00 bitrate=614.4kbits/s") != std::string::npos, l.c_str());
        // The size is right-aligned to a fixed width, as in ffmpeg's own statistics lines.
        QVERIFY(l.find("size=     300kB") != std::string::npos);
        QCOMPARE(transcoder::ParseProgressSeconds(l), 4LL);

        // Three blocks in one read. 3723450000 us is 3723.45 s; "N/A" and the negative -23000 us
        // both give time=0.00. The "progress=end" closes the first block like "continue" does.
        const std::string late = "out_time_us=3723450000\nbitrate=N/A\nprogress=end\nout_time_us=N/A\nprogress=continue\n"
                                 "out_time_us=-23000\nprogress=continue\n";
        const auto more = reader.feed(late.data(), late.size());
        QCOMPARE(more.size(), size_t(3));
        // ParseProgressSeconds reads seconds from the "time=" field, truncated to whole seconds:
        // 3723.45 gives 3723.
        QCOMPARE(transcoder::ParseProgressSeconds(more[0]), 3723LL);  // whole seconds, not HH:MM:SS
        QVERIFY(more[1].find("time=0.00 ") != std::string::npos);
        QVERIFY(more[2].find("time=0.00 ") != std::string::npos);
    }

    // Rows for reg::wholeSecondsTime. It rewrites a statistics line's "time=HH:MM:SS.xx" as
    // seconds, or returns no value when the line should be dropped.
    void statisticsTime_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");  // "-" when the line is left out
        QTest::newRow("closing statistics") << "frame=   76 fps=0.0 q=-1.0 Lsize=   181kB time=00:00:03.04 bitrate= 487.6kbits/s"
                                            << "frame=   76 fps=0.0 q=-1.0 Lsize=   181kB time=3.04 bitrate= 487.6kbits/s";
        // 01:02:03.45 is 3600 + 120 + 3.45 = 3723.45 seconds.
        QTest::newRow("hours") << "size=1kB time=01:02:03.45 bitrate=1" << "size=1kB time=3723.45 bitrate=1";
        // The hours field may have more than two digits: 100 hours gives 360000.00.
        QTest::newRow("past 99 hours") << "time=100:00:00.00 bitrate=" << "time=360000.00 bitrate=";
        // A negative time is clamped to 0.00.
        QTest::newRow("below zero") << "time=-00:00:00.02 bitrate=N/A" << "time=0.00 bitrate=N/A";
        // time=N/A gives no value, so the caller drops this line.
        QTest::newRow("no time yet") << "frame=0 time=N/A bitrate=N/A speed=N/A" << "-";
        QTest::newRow("already seconds") << "frame=1 time=4.00 bitrate=1" << "frame=1 time=4.00 bitrate=1";
        // A line with no "time=" passes through unchanged rather than being dropped.
        QTest::newRow("no time at all") << "Stream mapping:" << "Stream mapping:";
    }
    void statisticsTime()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // The "-" sentinel lets a dropped line be compared as a plain string cell.
        const std::optional<std::string> got = reg::wholeSecondsTime(line.toStdString());
        QCOMPARE(got ? QString::fromStdString(*got) : QStringLiteral("-"), expected);
    }

    // MessageFilter rewrites ffmpeg's stderr stream by stream. It replaces the temporary output's
    // name with the real path, drops statistics lines without a time, converts times to seconds,
    // and records trailer and write failures.
    void messageFilter()
    {
        // ffmpeg's messages in awkward pieces: the temporary file's name becomes the output's,
        // the statistics line gets whole seconds, and the write error is noted.
        const std::string text = "Output #0, avi, to 'file:/proc/self/fd/4':\n"
                                 "av_interleaved_write_frame(): No space left on device\n"
                                 "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A    \r"
                                 "Error writing trailer of file:/proc/self/fd/4: No space left on device\n"
                                 "frame=   68 fps=0.0 q=1.0 Lsize=     256kB time=00:00:02.84 bitrate= 736.5kbits/s\n"
                                 "Error closing file /proc/self/fd/4: No space left on device\r\n"
                                 "Conversion failed!";
        // Feeding the text in 1-byte pieces, 7-byte pieces and whole shows that partial lines
        // carry over between feed() calls with the same result.
        for (size_t piece : {size_t(1), size_t(7), text.size()}) {
            // The first argument is the name ffmpeg sees and the second the name users should see.
            // The "Error closing file" line shows that the bare path without "file:" is replaced
            // too.
            reg::MessageFilter filter("file:/proc/self/fd/4", "/v/My Video/a.avi");
            std::string out;
            for (size_t i = 0; i < text.size(); i += piece)
                out += filter.feed(text.data() + i, std::min(piece, text.size() - i));
            // flush() emits the final "Conversion failed!", which has no line ending and so would
            // otherwise stay buffered.
            out += filter.flush();
            QCOMPARE(QString::fromStdString(out),
                     QStringLiteral("Output #0, avi, to '/v/My Video/a.avi':\n"
                                    "av_interleaved_write_frame(): No space left on device\n"
                                    "Error writing trailer of /v/My Video/a.avi: No space left on device\n"
                                    "frame=   68 fps=0.0 q=1.0 Lsize=     256kB time=2.84 bitrate= 736.5kbits/s\n"
                                    "Error closing file /v/My Video/a.avi: No space left on device\r\n"
                                    "Conversion failed!"));
            // trailerFailed() comes from the "Error writing trailer" line, and writeError() maps
            // "No space left on device" to ENOSPC.
            QVERIFY(filter.trailerFailed());
            QCOMPARE(filter.writeError(), ENOSPC);
        }
        // writeFailure builds the final message from an errno, the output path and its folder.
        // ENOSPC names the device holding the folder.
        QCOMPARE(QString::fromStdString(reg::writeFailure(ENOSPC, "/v/My Video/a.avi", "/v/My Video")),
                 QStringLiteral("cannot write \"/v/My Video/a.avi\": no space left on the device holding the output folder "
                                "\"/v/My Video\"; the partial output was removed"));
        // The optional fourth argument adds the free byte count, and EDQUOT gives the quota
        // wording.
        QCOMPARE(QString::fromStdString(reg::writeFailure(EDQUOT, "/v/a.avi", "/v", 4096)),
                 QStringLiteral("cannot write \"/v/a.avi\": the disk quota for the output folder \"/v\" is used up "
                                "(4096 bytes free when the write failed); the partial output was removed"));
        // A path containing "(1 bytes free when" must not fool ParseFreeWhenFailed: it yields the
        // 0 passed in, not the 1 inside the path.
        QCOMPARE(transcoder::ParseFreeWhenFailed(reg::writeFailure(ENOSPC, "/v/a (1 bytes free when.avi", "/v", 0)), 0LL);
        // An input line that names a different "file:" path passes through untouched, and no error
        // or trailer failure is recorded.
        reg::MessageFilter quiet("file:/tmp/.a.XXXXXX.avi", "/tmp/a.avi");
        QCOMPARE(QString::fromStdString(quiet.feed("Input #0, avi, from 'file:/in.avi':\n", 36)),
                 QStringLiteral("Input #0, avi, from 'file:/in.avi':\n"));
        QCOMPARE(quiet.writeError(), 0);
        QVERIFY(!quiet.trailerFailed());
    }

    // Rows for the probe report. The figures are derived as follows: mpeg1's video is 1404 - 224 =
    // 1180 kb/s; the Matroska total is 1700000 bytes × 8 / 5 s = 2720 kb/s; the sampled
    // 30000:10000 bytes split 400 kb/s into 300 and 100; the raw stream gives 50000 × 8 / 1 s =
    // 400 kb/s; mpegts gives 1450 - 384 = 1066.
    void probeReport_data()
    {
        QTest::addColumn<QString>("ffprobe");
        // The report as lines without their "\r\n". For ogg, 36000 video bytes × 8 / 2 s = 144
        // kb/s and 5250 audio bytes give 21; for flv, audio's 500 of 5000 sampled bytes is 100 of
        // 1000 kb/s, leaving video 900.
        QTest::addColumn<QStringList>("expectedLines");
        // Whether the ffprobe text without its [PACKET] sections already calls for a packet
        // sample.
        QTest::addColumn<bool>("needsSample");
        // Figures given in the stream sections are used directly: 3723.45 s prints as 01:02:03.45
        // and bit_rate 928000 as 928 kb/s.
        const QString aviStreams = QStringLiteral(
            "[STREAM]\nindex=0\ncodec_name=mpeg4\ncodec_type=video\nprofile=Simple Profile\nwidth=640\nheight=480\n"
            "pix_fmt=yuv420p\navg_frame_rate=25/1\nbit_rate=800000\nDISPOSITION:attached_pic=0\n[/STREAM]\n"
            "[STREAM]\nindex=1\ncodec_name=mp3\ncodec_type=audio\nsample_rate=44100\nchannels=2\nchannel_layout=stereo\n"
            "bit_rate=128000\nDISPOSITION:attached_pic=0\n[/STREAM]\n"
            "[FORMAT]\nformat_name=avi\nduration=3723.450000\nsize=432000000\nbit_rate=928000\n[/FORMAT]\n");
        // Every figure here is stated by ffprobe, so no sample is needed.
        QTest::newRow("stream figures")
            << aviStreams
            << QStringList{"Input #0, avi:", "  Duration: 01:02:03.45, bitrate: 928 kb/s",
                           "  Stream #0:0: Video: 640x480, mpeg4 (Simple Profile), yuv420p, 25 fps, 800 kb/s",
                           "  Stream #0:1: Audio: mp3, 44100 Hz, stereo, 128 kb/s"}
            << false;
        // MPEG-1 reports its header maximum: without a sample the video gets the total less the
        // audio.
        QTest::newRow("mpeg1 maximum")
            << QStringLiteral("[STREAM]\nindex=0\ncodec_name=mpeg1video\ncodec_type=video\nwidth=352\nheight=288\n"
                              "bit_rate=104857200\n[/STREAM]\n[STREAM]\nindex=1\ncodec_name=mp2\ncodec_type=audio\n"
                              "sample_rate=44100\nchannels=2\nbit_rate=224000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=mpeg\nduration=10.0\nsize=1755000\nbit_rate=1404000\n[/FORMAT]\n")
            << QStringList{"Input #0, mpeg:", "  Duration: 00:00:10.00, bitrate: 1404 kb/s",
                           "  Stream #0:0: Video: 352x288, mpeg1video, 1180 kb/s",
                           "  Stream #0:1: Audio: mp2, 44100 Hz, 2 channels, 224 kb/s"}
            << true;
        // Matroska statistics tags; a cover picture is not the video.
        QTest::newRow("bps tags, cover")
            << QStringLiteral("[STREAM]\nindex=0\ncodec_name=mjpeg\ncodec_type=video\nwidth=600\nheight=600\n"
                              "DISPOSITION:attached_pic=1\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=h264\ncodec_type=video\nwidth=1280\nheight=720\nbit_rate=N/A\n"
                              "TAG:BPS=2500000\nTAG:DURATION=00:00:05.000000000\n[/STREAM]\n"
                              "[STREAM]\nindex=2\ncodec_name=vorbis\ncodec_type=audio\nsample_rate=48000\nchannels=2\n"
                              "TAG:BPS-eng=160000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=matroska,webm\nduration=N/A\nsize=1700000\nbit_rate=N/A\n[/FORMAT]\n")
            << QStringList{"Input #0, matroska,webm:", "  Duration: 00:00:05.00, bitrate: 2720 kb/s",
                           "  Stream #0:0: Cover picture: mjpeg", "  Stream #0:1: Video: 1280x720, h264, 2500 kb/s",
                           "  Stream #0:2: Audio: vorbis, 48000 Hz, 2 channels, 160 kb/s"}
            << false;
        // No stream figures: the sample shares out the total in proportion to the bytes.
        QTest::newRow("sampled")
            << QStringLiteral("[PACKET]\nstream_index=0\npts_time=0.0\nduration_time=0.04\nsize=30000\n[/PACKET]\n"
                              "[PACKET]\nstream_index=1\npts_time=0.0\nduration_time=0.02\nsize=10000\n[/PACKET]\n"
                              "[STREAM]\nindex=0\ncodec_name=h264\ncodec_type=video\nwidth=320\nheight=240\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=vorbis\ncodec_type=audio\nsample_rate=44100\nchannels=1\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=matroska,webm\nduration=2.0\nsize=100000\nbit_rate=400000\n[/FORMAT]\n")
            << QStringList{"Input #0, matroska,webm:", "  Duration: 00:00:02.00, bitrate: 400 kb/s",
                           "  Stream #0:0: Video: 320x240, h264, 300 kb/s",
                           "  Stream #0:1: Audio: vorbis, 44100 Hz, 1 channels, 100 kb/s"}
            << true;
        // No duration and no total: the "bitrate:" line stands alone and the sample's sum is used.
        QTest::newRow("raw stream")
            << QStringLiteral("[PACKET]\nstream_index=0\npts_time=0.0\nduration_time=1.0\nsize=50000\n[/PACKET]\n"
                              "[STREAM]\nindex=0\ncodec_name=h264\ncodec_type=video\nwidth=176\nheight=144\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=h264\nduration=N/A\nsize=N/A\nbit_rate=N/A\n[/FORMAT]\n")
            << QStringList{"Input #0, h264:", "  bitrate: 400 kb/s", "  Stream #0:0: Video: 176x144, h264, 400 kb/s"}
            << true;
        // Side data within a stream and the programme's copies of the streams (MPEG-PS/TS).
        QTest::newRow("side data, programme copies")
            << QStringLiteral("[PROGRAM]\n[STREAM]\nindex=0\ncodec_name=mpeg2video\ncodec_type=video\nwidth=720\nheight=576\n"
                              "[SIDE_DATA]\n[/SIDE_DATA]\n[/STREAM]\n[STREAM]\nindex=1\ncodec_name=mp2\ncodec_type=audio\n"
                              "bit_rate=384000\n[/STREAM]\n[/PROGRAM]\n"
                              "[STREAM]\nindex=0\ncodec_name=mpeg2video\ncodec_type=video\nwidth=720\nheight=576\n"
                              "avg_frame_rate=25/1\nbit_rate=N/A\n[SIDE_DATA]\nside_data_type=CPB properties\n[/SIDE_DATA]\n"
                              "DISPOSITION:attached_pic=0\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=mp2\ncodec_type=audio\nsample_rate=44100\nchannels=1\n"
                              "bit_rate=384000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=mpegts\nduration=4.0\nsize=725000\nbit_rate=1450000\n[/FORMAT]\n")
            << QStringList{"Input #0, mpegts:", "  Duration: 00:00:04.00, bitrate: 1450 kb/s",
                           "  Stream #0:0: Video: 720x576, mpeg2video, 25 fps, 1066 kb/s",
                           "  Stream #0:1: Audio: mp2, 44100 Hz, 1 channels, 384 kb/s"}
            << true;
        // A long transport stream: the video is what its packets carry, not the total less the
        // audio, which would count the container's packet headers and stuffing as video.
        QTest::newRow("transport stream overhead")
            << QStringLiteral("[PACKET]\nstream_index=0\npts_time=1.4\nduration_time=0.04\nsize=7000\npos=0\n[/PACKET]\n"
                              "[PACKET]\nstream_index=1\npts_time=1.4\nduration_time=0.024\nsize=1000\npos=8000\n[/PACKET]\n"
                              "[STREAM]\nindex=0\ncodec_name=h264\ncodec_type=video\nwidth=1920\nheight=1080\nbit_rate=N/A\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=mp2\ncodec_type=audio\nbit_rate=128000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=mpegts\nduration=60.0\nsize=7500000\nbit_rate=1000000\n[/FORMAT]\n")
            << QStringList{"Input #0, mpegts:", "  Duration: 00:01:00.00, bitrate: 1000 kb/s",
                           "  Stream #0:0: Video: 1920x1080, h264, 761 kb/s", "  Stream #0:1: Audio: mp2, 128 kb/s"}
            << true;
        // A phone's picture turned a quarter turn is reported upright, as ffmpeg converts it.
        QTest::newRow("rotated")
            << QStringLiteral("[STREAM]\nindex=0\ncodec_name=h264\ncodec_type=video\nwidth=1920\nheight=1080\nbit_rate=9000000\n"
                              "[SIDE_DATA]\nside_data_type=Display Matrix\ndisplaymatrix=\n00000000:  0  65536  0\n\n"
                              "rotation=-90\n[/SIDE_DATA]\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=aac\ncodec_type=audio\nbit_rate=128000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=mov,mp4,m4a,3gp,3g2,mj2\nduration=1.0\nsize=1141000\nbit_rate=9128000\n[/FORMAT]\n")
            << QStringList{"Input #0, mov,mp4,m4a,3gp,3g2,mj2:", "  Duration: 00:00:01.00, bitrate: 9128 kb/s",
                           "  Stream #0:0: Video: 1080x1920, h264, 9000 kb/s", "  Stream #0:1: Audio: aac, 128 kb/s"}
            << false;
        // Ogg headers carry the encoder's nominal rate (96 kb/s here): the packets tell the truth,
        // their sums over the duration when the sample spans the whole file.
        QTest::newRow("nominal ogg rates")
            << QStringLiteral("[PACKET]\nstream_index=0\npts_time=0.0\nduration_time=0.04\nsize=18000\n[/PACKET]\n"
                              "[PACKET]\nstream_index=0\npts_time=1.96\nduration_time=0.04\nsize=18000\n[/PACKET]\n"
                              "[PACKET]\nstream_index=1\npts_time=0.0\nduration_time=1.0\nsize=2625\n[/PACKET]\n"
                              "[PACKET]\nstream_index=1\npts_time=1.0\nduration_time=1.0\nsize=2625\n[/PACKET]\n"
                              "[STREAM]\nindex=0\ncodec_name=theora\ncodec_type=video\nwidth=320\nheight=240\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=vorbis\ncodec_type=audio\nbit_rate=96000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=ogg\nduration=2.0\nsize=28250\nbit_rate=113000\n[/FORMAT]\n")
            << QStringList{"Input #0, ogg:", "  Duration: 00:00:02.00, bitrate: 113 kb/s",
                           "  Stream #0:0: Video: 320x240, theora, 144 kb/s", "  Stream #0:1: Audio: vorbis, 21 kb/s"}
            << true;
        // FLV metadata keeps the encoder's target (200 kb/s) whatever it wrote: the video takes the
        // total less the audio's sampled share instead.
        QTest::newRow("nominal flv rates")
            << QStringLiteral("[PACKET]\nstream_index=0\npts_time=0.0\nduration_time=0.04\nsize=4500\n[/PACKET]\n"
                              "[PACKET]\nstream_index=1\npts_time=0.0\nduration_time=0.026\nsize=500\n[/PACKET]\n"
                              "[STREAM]\nindex=0\ncodec_name=flv1\ncodec_type=video\nwidth=320\nheight=240\nbit_rate=200000\n[/STREAM]\n"
                              "[STREAM]\nindex=1\ncodec_name=mp3\ncodec_type=audio\nbit_rate=32000\n[/STREAM]\n"
                              "[FORMAT]\nformat_name=flv\nduration=60.0\nsize=7500000\nbit_rate=1000000\n[/FORMAT]\n")
            << QStringList{"Input #0, flv:", "  Duration: 00:01:00.00, bitrate: 1000 kb/s",
                           "  Stream #0:0: Video: 320x240, flv1, 900 kb/s", "  Stream #0:1: Audio: mp3, 100 kb/s"}
            << true;
    }
    // Checks each row twice: needsPacketSample on the text with its packets removed, as a first
    // probe would see it, then renderReport on the full text.
    void probeReport()
    {
        QFETCH(QString, ffprobe);
        QFETCH(QStringList, expectedLines);
        reg::ProbeData withoutSample;
        std::string text = ffprobe.toStdString();
        std::string noPackets;
        // Copies everything outside [PACKET]...[/PACKET] blocks. The text between blocks is kept,
        // and the tail after the last block is added when no further "[PACKET]" is found.
        for (size_t p = 0; p < text.size();) {
            const size_t s = text.find("[PACKET]", p);
            if (s == std::string::npos) {
                noPackets += text.substr(p);
                break;
            }
            noPackets += text.substr(p, s - p);
            // Jumps past the closing tag; 10 is the length of "[/PACKET]\n".
            p = text.find("[/PACKET]\n", s) + 10;
        }
        reg::parseFfprobe(noPackets, withoutSample);
        QTEST(reg::needsPacketSample(withoutSample), "needsSample");

        reg::ProbeData data;
        reg::parseFfprobe(text, data);
        const QString report = QString::fromStdString(reg::renderReport(data));
        // The report ends its last line with "\r\n" too, so the split leaves an empty final
        // element, which removeLast() drops.
        QVERIFY(report.endsWith(QLatin1String("\r\n")));
        QStringList lines = report.split(QStringLiteral("\r\n"));
        lines.removeLast();
        QCOMPARE(lines, expectedLines);
    }

    // Covers the frame-count path for an input whose probe states neither a duration nor a total
    // bitrate.
    void rawStreamFrameCount()
    {
        // A raw H.264 stream states no duration: its frames, counted at its rate, give one; a count
        // over the first half of the file is doubled.
        reg::ProbeData data;
        // A size and a frame rate with no duration: needsFrameCount must ask for a count, and the
        // report cannot show a Duration line yet.
        reg::parseFfprobe("[STREAM]\nindex=0\ncodec_name=h264\ncodec_type=video\nwidth=320\nheight=240\n"
                          "avg_frame_rate=25/1\nduration=N/A\nbit_rate=N/A\n[/STREAM]\n"
                          "[FORMAT]\nformat_name=h264\nduration=N/A\nsize=1000000\nbit_rate=N/A\n[/FORMAT]\n",
                          data);
        QVERIFY(reg::needsFrameCount(data));
        QVERIFY(reg::renderReport(data).find("Duration:") == std::string::npos);
        // The second parse goes into the same ProbeData and merges the packet count into stream 0
        // rather than adding a stream, as the size check below confirms.
        reg::parseFfprobe("[STREAM]\nindex=0\nnb_read_packets=100\n[/STREAM]\n", data);
        // countedBytes is half of the 1000000-byte size, so the 100 counted frames stand for 200.
        data.countedBytes = 500000;
        QVERIFY(!reg::needsFrameCount(data));
        QCOMPARE(data.streams.size(), size_t(1));
        const reg::ProbeFigures f = reg::resolveFigures(data);
        // 200 frames at 25/1 fps give 8.0 seconds.
        QCOMPARE(f.duration, 8.0);
        // 1000000 bytes × 8 / 8 s = 1000000 bit/s, and with a single stream the video takes all of
        // it.
        QCOMPARE(f.totalBps, 1000000LL);
        QCOMPARE(f.videoBps, 1000000LL);
        // Once the duration and the video rate are resolved from the count, no packet sample is
        // needed.
        QVERIFY(!reg::needsPacketSample(data));
        const std::string report = reg::renderReport(data);
        QVERIFY2(report.find("  Duration: 00:00:08.00, bitrate: 1000 kb/s\r\n") != std::string::npos, report.c_str());
    }
};

// Q_OBJECT in a .cpp needs the moc output included below, after the class.
VC_TEST_MAIN(TstRegisterLogic)
#include "tst_register_logic.moc"
