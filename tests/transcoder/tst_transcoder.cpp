// The transcoder contract as tables: the reason each exit code stands for, the progress line as
// register.dat writes it and the program reads it back, and the error line chosen from what a
// failing transcoder printed (control characters gone, the source's path not repeated).
#include "tests/support/CoreTestMain.h"
#include "transcoder/ExitCodes.h"
#include "transcoder/Lines.h"
#include "transcoder/Run.h"

using namespace transcoder;

namespace {

// A literal's bytes, NUL bytes included.
template <size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 keeps every byte before it, embedded NULs
    // included; for "a\0b" N is 4 and the array holds 3 bytes, where a plain char pointer would
    // stop after "a".
    return QByteArray(text, N - 1);
}

} // namespace

// Each test slot runs once per row of its _data slot, and QTEST compares against the column named
// in its call.
class TestTranscoder : public QObject {
    Q_OBJECT
private slots:
    void failureTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<QString>("text");
        // Every row but the last ends with Exited; the last uses Crashed with code 11 and expects
        // the engine's text, not a reason tied to the code.
        const int exited = Ending::Exited;
        // Only this row and ffmpeg's own code 1 carry an error line, and for both the expected
        // text ends with that line after a colon.
        QTest::newRow("unreadable source") << exited << 109 << "Invalid data found when processing input"
                                           << "the source could not be read: Invalid data found when processing input";
        QTest::newRow("output folder") << exited << 105 << "" << "the output folder cannot be written";
        QTest::newRow("encrypted disc") << exited << 103 << "" << "the disc is encrypted";
        QTest::newRow("disc read") << exited << 104 << "" << "the disc could not be read";
        QTest::newRow("no title") << exited << 102 << "" << "the DVD title could not be found";
        QTest::newRow("usage") << exited << 100 << "" << "the transcoder did not understand its command line";
        QTest::newRow("no ffmpeg") << exited << 101 << "" << "ffmpeg is missing or cannot be started";
        QTest::newRow("incomplete") << exited << 106 << "" << "the output could not be completed";
        QTest::newRow("ffmpeg crashed") << exited << 107 << "" << "ffmpeg ended abnormally";
        QTest::newRow("stopped") << exited << 108 << "" << "the conversion was stopped";
        // Code 1 lies outside 100 to 109, so it is read as ffmpeg's own failure: "the conversion
        // failed:" followed by the error line.
        QTest::newRow("ffmpeg's own code") << exited << 1 << "Error while opening encoder"
                                           << "the conversion failed: Error while opening encoder";
        QTest::newRow("crashed") << int(Ending::Crashed) << 11 << "" << "the converter engine ended abnormally";
    }
    void failureTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, errorLine);
        Ending e;
        e.kind = Ending::Kind(kind);
        e.exitCode = code;
        QTEST(FailureText(e, errorLine), "text");
        QVERIFY(!e.ok());
        // The NotStarted case does not depend on the row, so it is checked again on every row; its
        // start error appears in parentheses.
        Ending start;
        start.kind = Ending::NotStarted;
        start.startError = QStringLiteral("No such file or directory");
        QCOMPARE(FailureText(start, QString()),
                 QStringLiteral("the converter engine could not be started (No such file or directory)"));
        // Sentence capitalises only the first letter of the lower-case text FailureText gives.
        QCOMPARE(Sentence(QStringLiteral("the disc is encrypted")), QStringLiteral("The disc is encrypted"));
    }

    void progressSeconds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("documented line")
            << "frame= 100 fps= 25 q=2.0 size= 300kB time=4.00 bitrate= 614.4kbits/s" << qint64(4);
        // 100000 seconds is the largest value accepted; the next row shows that 100001 gives 0.
        QTest::newRow("100000 is still taken") << "time=100000.00 bitrate=" << qint64(100000);
        QTest::newRow("100001 is ignored") << "time=100001.00 bitrate=" << qint64(0);
        // A time= only counts when a bitrate= follows it on the line; otherwise the result is 0.
        QTest::newRow("no bitrate=") << "frame= 1 time=4.00" << qint64(0);
        QTest::newRow("bitrate= before time=") << "bitrate= 1 time=4.00" << qint64(0);
        QTest::newRow("no time=") << "frame= 1 bitrate= 5" << qint64(0);
        // The clock form stops at the first colon after "00", and the rows expect 0 here.
        QTest::newRow("clock form is not an integer") << "time=00:00:04.00 bitrate=" << qint64(0);
        QTest::newRow("no dot: digits up to the first non-digit") << "time=12 bitrate= 5.0" << qint64(12);
        QTest::newRow("no dot, digits then text") << "time=12s bitrate=" << qint64(12);
        QTest::newRow("no digits") << "time=N/A bitrate=N/A" << qint64(0);
        // Digits that overflow 64 bits give 0 rather than a wrapped value.
        QTest::newRow("beyond 64 bits") << "time=99999999999999999999.00 bitrate=" << qint64(0);
        // The lines are separated by carriage returns; only the first time= is read, so the result
        // is 7, not 9.
        QTest::newRow("the first time= counts") << "time=7.00 bitrate=1\rtime=9.00 bitrate=1\r" << qint64(7);
    }
    void progressSeconds()
    {
        QFETCH(QString, line);
        QTEST(qint64(ParseProgressSeconds(line.toStdString())), "seconds");
    }

    // What register.dat writes, the program reads back: whole seconds, hundredths dropped.
    void progressLineWrittenAndRead()
    {
        ProgressFigures f;
        f.frame = "93";
        f.fps = "25";
        f.sizeKb = 300;
        // 3723459999 microseconds is 3723.459999 seconds; the expected line shows 3723.45, so the
        // hundredths are cut off, not rounded to .46, and reading it back keeps 3723.
        f.outTimeUs = 3723459999;
        f.bitrate = "614.4kbits/s";
        const std::string line = FormatProgressLine(f);
        QCOMPARE(QString::fromStdString(line),
                 QStringLiteral("frame=   93 fps=  25 q=0.0 size=     300kB time=3723.45 bitrate=614.4kbits/s speed=N/A\r"));
        QCOMPARE(ParseProgressSeconds(line), 3723LL);
        QVERIFY(IsProgressLine(line));
        // A negative output time must not come back as a negative count; the parser yields 0.
        f.outTimeUs = -23000;  // a stream starting below zero
        QCOMPARE(ParseProgressSeconds(FormatProgressLine(f)), 0LL);
    }

    void errorLines_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QString>("expected");
        // The path contains a space, so the stripping in WithoutPath must match it whole, not stop
        // at the blank.
        const QByteArray path = "/media/clips/holiday 1.avi";
        // None of these lines counts as an error, so last() stays empty.
        QTest::newRow("a healthy report is no error")
            << QByteArrayList{"Input #0, h264:\r\n  bitrate: N/A\r\n",
                              "  Stream #0:0: Video: 320x240, h264 (High 4:4:4 Predictive), yuv444p, 25 fps\r\n"}
            << "";
        QTest::newRow("ffprobe's reason without the path")
            << QByteArrayList{path + ": Invalid data found when processing input\n"}
            << "Invalid data found when processing input";
        QTest::newRow("ffmpeg names the source as a file: URL")
            << QByteArrayList{"file:" + path + ": No such file or directory\n"} << "No such file or directory";
        QTest::newRow("another mention becomes the file name")
            << QByteArrayList{"register.dat: \"" + path + "\" holds no media that ffprobe recognises\n"}
            << "register.dat: \"holiday 1.avi\" holds no media that ffprobe recognises";
        // Control bytes, DEL and the NUL are dropped while the printable "[31m" after ESC
        // survives; the second chunk has nothing printable left, so the first line remains the
        // last error.
        QTest::newRow("control characters and garbage")
            << QByteArrayList{bytes("\x01\x02\x1b[31mfatal error\x7f in \0 stream\x07\r\n"), "\xff\xfe\x03\r\n"}
            << "[31mfatal error in stream";
        // The progress line and "Conversion failed!" are both passed over, so the trailer error is
        // kept.
        QTest::newRow("the closing line adds nothing")
            << QByteArrayList{"[mp4 @ 0x1] Error writing trailer of out.mp4: No space left on device\n",
                              "frame=  9 fps=0.0 q=2.0 size= 1kB time=0.36 bitrate=N/A speed=N/A\r", "Conversion failed!\n"}
            << "[mp4 @ 0x1] Error writing trailer of out.mp4: No space left on device";
        QTest::newRow("metadata and banner lines are not errors")
            << QByteArrayList{"out.mp4: Permission denied\r\n", "  Metadata:\n    title           : Unknown error\n",
                              "Output #0, mp4, to 'x':\n"}
            << "out.mp4: Permission denied";
        // The chunks are joined before splitting, and the unfinished tail still counts as a line,
        // so the result is "second error: two".
        QTest::newRow("split across chunks, unfinished last line")
            << QByteArrayList{"first error: one\r\nsecond err", "or: two"} << "second error: two";
        QTest::newRow("the last of several") << QByteArrayList{"cannot open a\nunable to open b\n"} << "unable to open b";
    }
    void errorLines()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QString, expected);
        ErrorLines lines;
        for (const QByteArray& c : chunks)
            lines.feed(std::string_view(c.constData(), size_t(c.size())));
        // WithoutPath is applied after the last line is chosen, with the same path as the rows
        // use.
        const std::string last = WithoutPath(lines.last(), "/media/clips/holiday 1.avi");
        QCOMPARE(QString::fromStdString(last), expected);
    }

    void endlessLineIsNotHeldForever()
    {
        ErrorLines lines;
        const std::string junk(4096, 'e');
        // 2000 chunks of 4096 bytes make 8,192,000 bytes with no line end.
        for (int i = 0; i < 2000; ++i)  // 8 MB without a line end
            lines.feed(junk);
        lines.feed("\ncannot read sector 7\n");
        // The long run of junk must not show up in the result; once the newline arrives, only the
        // sector message is expected.
        QCOMPARE(QString::fromStdString(lines.last()), QStringLiteral("cannot read sector 7"));
    }
};

VC_CORE_TEST_MAIN(TestTranscoder)
#include "tst_transcoder.moc"
