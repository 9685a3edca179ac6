// Tables for the probe parser, the completion of a new row's record, the duration text, the
// open dialogs' filters and the folder command's extension rule.
#include "sources/Filters.h"
#include "sources/Probe.h"
#include "tests/support/CoreTestMain.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace sources;

namespace {

// Checks the probe parser, CompleteProbe, ParseDurationText, path quoting and captions,
// TakeFolderEntry and ToQtFilter against data tables and fixed inputs. FullReport is a four-line
// report ended by CR LF, and parse() feeds a whole report to a fresh ProbeParser in one call and
// reads its result. parserFields then feeds the same bytes in chunks of several sizes and expects
// the same values. The other slots call their helper directly and share no state.
const QByteArray FullReport = "Input #0, avi, from 'clip.avi':\r\n"
                              "  Duration: 00:00:02.00, start: 0.000000, bitrate: 1234 kb/s\r\n"
                              "    Stream #0:0: Video: mpeg4, yuv420p, 320x240, 1000 kb/s, 25 fps\r\n"
                              "    Stream #0:1: Audio: mp3, 44100 Hz, stereo, 128 kb/s\r\n";

ProbeResult parse(const QByteArray& report)
{
    ProbeParser p;
    p.feed(report);
    return p.result();
}

} // namespace

class TestProbe : public QObject {
    Q_OBJECT
private slots:
    // An empty expected string means the field must stay unset, and the duration keeps only
    // hh:mm:ss, dropping the hundredths. Bitrates and the frame size come only from lines ended by
    // CR. With no line end nothing is found, and with LF alone only the duration is.
    void parserFields_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("frame");

        QTest::newRow("full report") << FullReport << "00:00:02" << "1234" << "1000" << "128" << "320x240";
        QTest::newRow("no Video line")
            << QByteArray("  Duration: 01:02:03.45, start: 0.0, bitrate: 1000 kb/s\r\n  Stream #0:0: Audio: mp3, 128 kb/s\r\n")
            << "01:02:03" << "1000" << "" << "128" << "";
        QTest::newRow("no line end at all")
            << QByteArray("  Duration: 00:00:02.00, bitrate: 1000 kb/s") << "" << "" << "" << "" << "";
        QTest::newRow("LF only: no CR-terminated line")
            << QByteArray("  Duration: 00:00:05.00, bitrate: 1000 kb/s\n") << "00:00:05" << "" << "" << "" << "";
        // The value is read backwards from " kb/s" for at most 10 characters, or up to a space.
        // Here the 14 digits keep only their last 10, 5678901234. In the next row the space sits
        // 10 back, so all 9 digits remain.
        QTest::newRow("no space within 10: the 10 characters")
            << QByteArray("bitrate:12345678901234 kb/s\r") << "" << "5678901234" << "" << "" << "";
        QTest::newRow("space exactly 10 back")
            << QByteArray("bitrate: 123456789 kb/s\r") << "" << "123456789" << "" << "" << "";
        // Only the first line with Video: gives the frame size, so 640x480 on the following line
        // is ignored.
        QTest::newRow("first line with the key counts")
            << QByteArray("Stream: Video: rawvideo 64x48\rVideo: h264 640x480 700 kb/s\r") << "" << "" << "" << "" << "64x48";
        // The frame size is cut the same way around its x. At most 10 characters are kept before
        // it, so "abcdefgh1920" keeps "cdefgh1920". At most 10 digits are kept after it, so 15
        // digits shrink to 1234567890.
        QTest::newRow("frame: no space within 10 before x")
            << QByteArray("Video: abcdefgh1920x1080 kb\r") << "" << "" << "" << "" << "cdefgh1920x1080";
        QTest::newRow("frame: at most 10 digits after x")
            << QByteArray("Video: 1x123456789012345\r") << "" << "" << "" << "" << "1x1234567890";
        // The length 40 keeps the NUL and the Video line after it inside the array. Only the
        // bitrate before the NUL may be found.
        QTest::newRow("text after a NUL byte is dropped")
            << QByteArray("bitrate: 1000 kb/s\r\0Video: 5x5 900 kb/s\r", 40) << "" << "1000" << "" << "" << "";
        // Values stay text, so "N/A" is stored for audio as it stands; CompleteProbe is where a
        // non-number is treated as absent.
        QTest::newRow("not a number is still the value")
            << QByteArray("bitrate: 1000 kb/s\rAudio: pcm, N/A kb/s\r") << "" << "1000" << "" << "N/A" << "";
    }

    void parserFields()
    {
        QFETCH(QByteArray, report);
        QFETCH(QString, duration);
        QFETCH(QString, total);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, frame);
        const ProbeResult r = parse(report);
        QCOMPARE(r.DurationText, duration);
        QCOMPARE(r.TotalKbps, total);
        QCOMPARE(r.VideoKbps, video);
        QCOMPARE(r.AudioKbps, audio);
        QCOMPARE(r.FrameSize, frame);

        // However the report is cut into chunks, the parser finds the same values (when each key
        // occurs once: a later line that a chunk brings alone replaces what an earlier one gave).
        if (QByteArray(QTest::currentDataTag()).startsWith("first line"))
            return;
        // Sizes 1, 3 and 7 split keys such as "bitrate:" and " kb/s" across feeds, and 64 cuts
        // lines apart. The parser therefore has to carry an unfinished line over to the next feed.
        for (int size : {1, 3, 7, 64}) {
            ProbeParser p;
            for (qsizetype i = 0; i < report.size(); i += size)
                p.feed(report.mid(i, size));
            if (!report.contains('\0')) {
                QCOMPARE(p.result().TotalKbps, total);
                QCOMPARE(p.result().FrameSize, frame);
                QCOMPARE(p.result().AudioKbps, audio);
            }
        }
    }

    // A later line with no key the parser reads leaves every value already found in place, so
    // TotalKbps is still 700 after the error line.
    void valuesFoundEarlierStay()
    {
        ProbeParser p;
        p.feed("  Duration: 00:00:09.00, bitrate: 700 kb/s\r\n");
        p.feed("Stream: Video: mpeg4, 160x120, 600 kb/s\r\n");
        p.feed("Stream: Audio: mp3, 96 kb/s\r\n");
        QCOMPARE(p.result().TotalKbps, QStringLiteral("700"));
        QCOMPARE(p.result().VideoKbps, QStringLiteral("600"));
        QCOMPARE(p.result().AudioKbps, QStringLiteral("96"));
        QCOMPARE(p.result().FrameSize, QStringLiteral("160x120"));
        QCOMPARE(p.result().DurationText, QStringLiteral("00:00:09"));
        p.feed("x.avi: Invalid data found when processing input\r\n");
        QCOMPARE(p.result().TotalKbps, QStringLiteral("700"));
    }

    // Feeds 5000 chunks of 2048 bytes, 10,240,000 bytes in all, with no line end. The line after
    // the final CR LF must still be read, and the whole run must stay under 5 seconds however much
    // unfinished text has piled up.
    void endlessGarbageIsNotHeldForever()
    {
        ProbeParser p;
        const QByteArray junk(2048, 'j');
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5000; ++i)  // 10 MB without a line end
            p.feed(junk);
        p.feed("\r\n  Duration: 00:00:09.00, bitrate: 700 kb/s\r\n");
        QCOMPARE(p.result().TotalKbps, QStringLiteral("700"));
        QVERIFY2(t.elapsed() < 5000, "garbage must not make each chunk slower");
    }

    // When video is absent it is derived as total minus audio, 1000 - 128 = 872. When audio is
    // absent it is total minus video, 1000 - 900 = 100. With both absent, video takes the total
    // and audio 128. An empty or oversized frame size becomes 320x240.
    void completion_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("videoOut");
        QTest::addColumn<QString>("audioOut");
        QTest::addColumn<QString>("frameOut");

        QTest::newRow("all there") << "1234" << "1000" << "128" << "640x480" << true << "1000" << "128" << "640x480";
        QTest::newRow("no video: total - audio") << "1000" << "" << "128" << "" << true << "872" << "128" << "320x240";
        QTest::newRow("total only: video = total, audio 128") << "1000" << "" << "" << "" << true << "1000" << "128" << "320x240";
        QTest::newRow("no audio: total - video") << "1000" << "900" << "" << "1x1" << true << "900" << "100" << "1x1";
        QTest::newRow("audio 0 becomes 128") << "500" << "500" << "0" << "8x8" << true << "500" << "128" << "8x8";
        // A text that is there but not an integer is read as one: "768" or "128", not derived.
        QTest::newRow("video not an integer: 768") << "1000" << "872.5" << "128" << "" << true << "768" << "128" << "320x240";
        QTest::newRow("video N/A: 768") << "1000" << "N/A" << "128" << "" << true << "768" << "128" << "320x240";
        QTest::newRow("audio not an integer: 128") << "1000" << "900" << "x1" << "" << true << "900" << "128" << "320x240";
        QTest::newRow("no audio, video not an integer: nothing to subtract")
            << "1000" << "872.5" << "" << "" << true << "768" << "128" << "320x240";
        QTest::newRow("no video, audio not an integer") << "1000" << "" << "96.5" << "" << true << "768" << "128" << "320x240";
        // 100 - 128 gives -28, below zero, so video falls back to 768 and audio to 128.
        QTest::newRow("derived below zero: the default") << "100" << "" << "128" << "" << true << "768" << "128" << "320x240";
        // Figures no real file holds count as absent instead of wrapping later sums.
        QTest::newRow("video beyond any file: total - audio")
            << "1000" << "2147483647" << "128" << "" << true << "872" << "128" << "320x240";
        QTest::newRow("audio beyond 64 bits: total - video")
            << "1000" << "900" << "99999999999999999999" << "" << true << "900" << "100" << "320x240";
        QTest::newRow("negative video: total - audio") << "1000" << "-5" << "128" << "" << true << "872" << "128" << "320x240";
        // An oversized total still yields a record, but nothing is derived from it: video and
        // audio take 768 and 128.
        QTest::newRow("total beyond any file: added, derived ones default")
            << "2147483647" << "" << "" << "" << true << "768" << "128" << "320x240";
        QTest::newRow("picture side beyond any picture") << "1000" << "900" << "100" << "99999x480" << true << "900" << "100" << "320x240";
        // Without an integer total CompleteProbe returns no record, so the output columns of these
        // rows are never compared.
        QTest::newRow("no total: not added") << "" << "900" << "100" << "" << false << "" << "" << "";
        QTest::newRow("total not a number: not added") << "N/A" << "900" << "100" << "" << false << "" << "" << "";
        QTest::newRow("total not an integer: not added") << "1000.5" << "900" << "100" << "" << false << "" << "" << "";
    }

    void completion()
    {
        QFETCH(QString, total);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, frame);
        QFETCH(bool, added);
        ProbeResult p;
        p.TotalKbps = total;
        p.VideoKbps = video;
        p.AudioKbps = audio;
        p.FrameSize = frame;
        p.DurationText = QStringLiteral("00:01:00");
        const std::optional<Toriginalinfo> info = CompleteProbe(QStringLiteral("/m/a b.avi"), p);
        QCOMPARE(info.has_value(), added);
        if (!added)
            return;
        QTEST(info->VideoKbps, "videoOut");
        QTEST(info->AudioKbps, "audioOut");
        QTEST(info->FrameSize, "frameOut");
        QCOMPARE(info->SourcePath, QStringLiteral("/m/a b.avi"));
        QCOMPARE(info->DurationText, QStringLiteral("00:01:00"));
    }

    // The text must hold two-digit hours, minutes and seconds. 01:02:03 gives 1*3600 + 2*60 + 3 =
    // 3723, and 99:59:59 gives 359999. An empty text, one-digit hours or N/A all give 0.
    void duration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("01:02:03") << "01:02:03" << 3723;
        QTest::newRow("99:59:59") << "99:59:59" << 359999;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one-digit hours") << "1:02:03" << 0;
        QTest::newRow("N/A") << "N/A, sta" << 0;
    }

    void duration()
    {
        QFETCH(QString, text);
        QTEST(ParseDurationText(text), "seconds");
    }

    // QuoteIfSpaced adds double quotes only when the path holds a space. CaptionOf drops the
    // folder and only the last extension, so a dot in the folder name or an earlier dot in the
    // file name stays.
    void quoting()
    {
        QCOMPARE(QuoteIfSpaced(QStringLiteral("/a/b.avi")), QStringLiteral("/a/b.avi"));
        QCOMPARE(QuoteIfSpaced(QStringLiteral("/My Video/b.avi")), QStringLiteral("\"/My Video/b.avi\""));
        QCOMPARE(CaptionOf(QStringLiteral("/x.y/clip.final.avi")), QStringLiteral("clip.final"));
        QCOMPARE(CaptionOf(QStringLiteral("/x.y/noext")), QStringLiteral("noext"));
    }

    // With single true the name's last extension is checked against the built-in list without
    // regard to case, so clip.avi.txt is refused and a.mkv too. With single false the filter text
    // decides, and an extension that is only part of a filter word, such as av, is still taken.
    void folderEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("taken");
        const QString avi = QStringLiteral("AVI files (*.avi)|*.avi");
        QTest::newRow("CLIP.AVI") << "CLIP.AVI" << true << "" << true;
        QTest::newRow("clip.avi.txt") << "clip.avi.txt" << true << "" << false;
        QTest::newRow("folder x.avi") << "x.avi" << true << "" << true;
        QTest::newRow("mkv is not on the list") << "a.mkv" << true << "" << false;
        QTest::newRow("no extension") << "README" << true << "" << false;
        QTest::newRow("edition filter") << "a.AVI" << false << avi << true;
        QTest::newRow("not in the edition filter") << "a.mp4" << false << avi << false;
        QTest::newRow("no extension, other direction") << "avi" << false << avi << false;
        QTest::newRow("a part of a filter word counts") << "a.av" << false << avi << true;
    }

    void folderEntries()
    {
        QFETCH(QString, name);
        QFETCH(bool, single);
        QFETCH(QString, filter);
        QTEST(TakeFolderEntry(name, single, filter), "taken");
    }

    // ToQtFilter turns pipe-separated description and pattern pairs into Qt's "description
    // (patterns)" entries joined by ";;". Semicolons between patterns become spaces and commas
    // stay. A description's own bracketed part is replaced by the pattern list, and a description
    // without one gets the list appended.
    void qtFilters()
    {
        const QStringList entries = ToQtFilter(OpenDialog1Filter).split(QStringLiteral(";;"));
        QCOMPARE(entries.size(), 12);
        QVERIFY(entries[0].startsWith(QLatin1String("All Support Format (*.avi *.mpg *.mpeg *.wmv ")));
        QVERIFY(entries[0].endsWith(QLatin1String(" *.h264 *.xwmv *.yuv)")));
        QCOMPARE(entries[1], QStringLiteral("WMV Format (*.wmv *.asf *.asx)"));
        QCOMPARE(entries[6], QStringLiteral("MP4 Format (*.mp4 *.m4v *m4a)"));
        QCOMPARE(entries[10], QStringLiteral("FLV Format (*,flv)"));
        QCOMPARE(entries[11], QStringLiteral("All File (*)"));
        QCOMPARE(ToQtFilter(QStringLiteral("3GP files (*.3gp)|*.3gp;*.3gp2,*.3g2")),
                 QStringLiteral("3GP files (*.3gp *.3gp2,*.3g2)"));
        QCOMPARE(ToQtFilter(QStringLiteral("PSP Video Files|*.mp4")), QStringLiteral("PSP Video Files (*.mp4)"));

        // The file dialog reads its patterns with this expression; every entry must match it.
        const QRegularExpression qtForm(
            QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
        for (const QString& e : entries)
            QVERIFY2(qtForm.match(e).hasMatch(), qPrintable(e));
    }
};

VC_CORE_TEST_MAIN(TestProbe)
#include "tst_probe.moc"
