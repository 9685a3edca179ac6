// The "vts://" locator through its one parser and printer (a table of locators and malformed
// texts, as the window writes them, as register.dat and the preview read them), and the
// programme-stream scan of the DVD sector reader.
#include "tests/support/CoreTestMain.h"
#include "transcoder/DvdSectorReader.h"
#include "transcoder/MpegPs.h"
#include "transcoder/VtsLocator.h"

#include <cstring>

using transcoder::VtsLocator;

namespace {

// One 2048-byte MPEG-2 pack holding one PES packet of `sid` (substream `sub` for 0xBD).
std::vector<uint8_t> sector(int sid, int sub, bool scrambled)
{
    // The whole sector starts as 0xFF, so every byte the pack and PES headers do not write stays
    // 0xFF after them.
    std::vector<uint8_t> s(2048, 0xFF);
    // These 14 bytes are copied unchanged to the start of each sector, so every PES header begins
    // at byte 14 of its sector; streamScan's expected offsets of k * 2048 + 14 rest on this.
    const uint8_t pack[14] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xF8};
    std::memcpy(s.data(), pack, 14);
    size_t p = 14;
    // The PES length field counts the bytes after its own six (start code, id and length), so 2048
    // - 14 - 6 = 2028 makes the packet end exactly at the sector's end.
    const size_t len = 2048 - p - 6;
    // The length is stored big-endian: 2028 is 0x07EC, giving bytes 0x07 and 0xEC. The seventh
    // byte is 0x90 for a scrambled packet and 0x80 otherwise, and that one bit is the difference
    // anyScrambled is expected to see.
    const uint8_t pes[9] = {0, 0, 1, static_cast<uint8_t>(sid), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len & 0xFF),
                            static_cast<uint8_t>(scrambled ? 0x90 : 0x80), 0, 0};
    std::memcpy(s.data() + p, pes, 9);
    // The nine-byte PES header ends with a header-data length of 0, so byte p + 9 is the first
    // payload byte; for stream 0xBD the scan reads it as the substream number.
    if (sid == 0xBD)
        s[p + 9] = static_cast<uint8_t>(sub);
    return s;
}

} // namespace

// Registers VtsLocator with Qt's metatype system, which QTest::addColumn<VtsLocator> and QFETCH
// need in order to carry it through the data table.
Q_DECLARE_METATYPE(VtsLocator)

class TestVtsLocator : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a locator text, the locator it must parse to, and its printed form when
    // printing does not give the text back. The fifth star ends the numeric fields and everything
    // after it, less one leading slash, is the root: "//media/dvd" gives "/media/dvd", "/" gives
    // "", "//" gives "/", "/D:" gives "D:", and "//tmp/x*y" keeps its star.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<VtsLocator>("locator");
        QTest::addColumn<QString>("printed");  // empty: the text itself
        // printed defaults to "", which roundTrip reads as "prints back to the very same text".
        const auto row = [](const char* name, const char* text, VtsLocator l, const char* printed = "") {
            QTest::newRow(name) << QString::fromUtf8(text) << l << QString::fromUtf8(printed);
        };
        row("title row", "vts://01*0*4242*0x80*0*//media/dvd", {1, 0, 4242, 0x80, 0, "/media/dvd"});
        row("chapter with subtitle", "vts://02*100*200*0xC1*0x21*//d/My DVD", {2, 100, 200, 0xC1, 0x21, "/d/My DVD"});
        row("no audio, empty root", "vts://01*5*5*0*0*/", {1, 5, 5, 0, 0, ""});
        row("root holding a star", "vts://01*0*9*0x80*0*//tmp/x*y", {1, 0, 9, 0x80, 0, "/tmp/x*y"});
        row("disc at the file-system root", "vts://02*0*5000*0x80*0*//", {2, 0, 5000, 0x80, 0, "/"});
        row("drive-letter root", "vts://01*0*77*0x88*0x3F*/D:", {1, 0, 77, 0x88, 0x3F, "D:"});
        row("title set 99, LPCM", "vts://99*1*2*0xA7*0x20*//r", {99, 1, 2, 0xA7, 0x20, "/r"});
        // The printer writes stream ids in upper-case hex with a lower-case "0x", so both
        // lower-case digits and an upper-case X print differently from how they were typed.
        row("lower-case hex", "vts://01*0*1*0x8a*0x3f*//r", {1, 0, 1, 0x8A, 0x3F, "/r"}, "vts://01*0*1*0x8A*0x3F*//r");
        row("upper-case X", "vts://01*0*1*0X8A*0X3F*//r", {1, 0, 1, 0x8A, 0x3F, "/r"}, "vts://01*0*1*0x8A*0x3F*//r");
        // The title set is printed with two digits, so "3" comes back as "03".
        row("one-digit title set", "vts://3*0*1*0xC0*0*//r", {3, 0, 1, 0xC0, 0, "/r"}, "vts://03*0*1*0xC0*0*//r");
    }
    // Parses, compares the result field by field with the expected locator, prints it, and parses
    // the printed text again. The second parse shows that the canonical form, such as the
    // upper-cased hex, reads back to the same locator.
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(VtsLocator, locator);
        QFETCH(QString, printed);
        std::string error;
        const auto parsed = transcoder::ParseVtsLocator(text.toStdString(), error);
        // On failure the parser's error text becomes the failure message, which shows why a row
        // was refused.
        QVERIFY2(parsed, error.c_str());
        QVERIFY(*parsed == locator);
        const std::string again = transcoder::PrintVtsLocator(*parsed);
        QCOMPARE(QString::fromStdString(again), printed.isEmpty() ? text : printed);
        const auto reread = transcoder::ParseVtsLocator(again, error);
        QVERIFY(reread && *reread == locator);
    }

    // Each text must be refused. Among them: a single slash after "vts:", a missing root or root
    // separator, only four numbers, a root without its slash, title sets 00 and 100, a
    // non-decimal, negative or overflowing number, a start after its end (20 to 10, 9 to 0), audio
    // without "0x" or with an empty or bad hex, audio 0x20 or 0xB0, subtitle 0x80 or 0x40, and an
    // empty field.
    void malformed_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* bad :
             {"/media/dvd", "vts:/01*0*10*0x80*0*//r", "vts://01*0*10*0x80*0*", "vts://01*0*10*0x80*/r",
              "vts://01*0*10*0x80*//r", "vts://01*0*10*0x80*0*r", "vts://xx*0*10*0x80*0*//r", "vts://00*0*10*0x80*0*//r",
              "vts://100*0*10*0x80*0*//r", "vts://01*x*10*0x80*0*//r", "vts://01*-5*10*0x80*0*//r",
              "vts://01*0*1e3*0x80*0*//r", "vts://01*20*10*0x80*0*//r", "vts://01*9*0*0x80*0*//dvd",
              "vts://01*0*1234567890123*0x80*0*//r", "vts://01*0*10*80*0*//r", "vts://01*0*10*0xZZ*0*//r",
              "vts://01*0*10*0x20*0*//r", "vts://01*0*10*0xB0*0*//r", "vts://01*0*10*0x80*0x80*//r",
              "vts://01*0*10*0x80*0x40*//r", "vts://01*0*10*0x*0*//r", "vts://01**10*0x80*0*//r"})
            QTest::newRow(bad) << QString::fromUtf8(bad);
    }
    // The parser must return no value and leave a message behind. That message is a single
    // non-empty line, so it can be written as one log line.
    void malformed()
    {
        QFETCH(QString, text);
        std::string error;
        QVERIFY(!transcoder::ParseVtsLocator(text.toStdString(), error));
        // One line naming what is wrong, for register.dat's standard error and the preview's log.
        QVERIFY(!error.empty());
        QVERIFY(error.find('\n') == std::string::npos);
    }

    // ParseStreamId reads a "0x" hex id or a bare "0" and returns -1 for empty or unreadable text.
    // StreamIdText prints 0 as "0" and any other id as "0x" with upper-case digits.
    void streamIds()
    {
        QCOMPARE(transcoder::ParseStreamId("0x81"), 0x81);
        QCOMPARE(transcoder::ParseStreamId("0"), 0);
        QCOMPARE(transcoder::ParseStreamId("(1"), -1);
        QCOMPARE(transcoder::ParseStreamId(""), -1);
        QCOMPARE(QString::fromStdString(transcoder::StreamIdText(0xC0)), QString("0xC0"));
        QCOMPARE(QString::fromStdString(transcoder::StreamIdText(0)), QString("0"));
    }

    // ffmpegStreamId is expected to map 0xC0 to 0x1C0 and to leave 0x80 and 0x20 unchanged.
    void streamScan()
    {
        QCOMPARE(transcoder::ffmpegStreamId(0x80), 0x80);
        QCOMPARE(transcoder::ffmpegStreamId(0xC0), 0x1C0);
        QCOMPARE(transcoder::ffmpegStreamId(0x20), 0x20);
        // Four clear sectors: stream 0xE0, substream 0x80 of 0xBD, stream 0xC0, and substream 0x21
        // of 0xBD.
        std::vector<uint8_t> buf;
        for (auto s : {sector(0xE0, 0, false), sector(0xBD, 0x80, false), sector(0xC0, 0, false), sector(0xBD, 0x21, false)})
            buf.insert(buf.end(), s.begin(), s.end());
        // The offset is that of the PES start code of the first matching packet. Substream 0x80
        // sits in sector 1, so 2048 + 14.
        QCOMPARE(transcoder::firstPacketOffset(buf.data(), buf.size(), 0x80), 2048LL + 14);
        // 0xC0 is matched as a PES stream id (sector 2), while 0x21 below is matched as a 0xBD
        // substream (sector 3).
        QCOMPARE(transcoder::firstPacketOffset(buf.data(), buf.size(), 0xC0), 2 * 2048LL + 14);
        QCOMPARE(transcoder::firstPacketOffset(buf.data(), buf.size(), 0x21), 3 * 2048LL + 14);
        // 0x20 is in no sector, so the scan gives -1.
        QCOMPARE(transcoder::firstPacketOffset(buf.data(), buf.size(), 0x20), -1LL);
        // None of the four sectors has the scrambled bit, so the buffer counts as clear; one
        // appended scrambled sector is enough to turn the answer to true.
        QVERIFY(!transcoder::anyScrambled(buf.data(), buf.size()));
        const auto enc = sector(0xE0, 0, true);
        buf.insert(buf.end(), enc.begin(), enc.end());
        QVERIFY(transcoder::anyScrambled(buf.data(), buf.size()));
    }

    void palette()
    {
        // Video-level white and black, and a saturated red, as the subtitle decoder takes them.
        std::array<uint32_t, 16> rgb{};
        // The test expects full-range RGB out: the video-level white entry becomes exactly
        // 0xFFFFFF and the black one exactly 0.
        rgb[0] = transcoder::PaletteEntryRgb(0x00EB8080);
        rgb[1] = transcoder::PaletteEntryRgb(0x00108080);
        rgb[2] = transcoder::PaletteEntryRgb(0x0051F05A);
        QCOMPARE(rgb[0], 0xFFFFFFu);
        QCOMPARE(rgb[1], 0x000000u);
        // Red is checked only loosely: a red byte above 0xF0 and green and blue bytes below 0x10,
        // leaving room for rounding in the conversion.
        QVERIFY((rgb[2] >> 16) > 0xF0 && ((rgb[2] >> 8) & 0xFF) < 0x10 && (rgb[2] & 0xFF) < 0x10);
        // The option form is 16 colours as lower-case hex, joined by bare commas, so 15 commas.
        // Entries 3 to 15 are left at 0.
        const std::string option = transcoder::PaletteOption(rgb);
        QVERIFY(option.rfind("ffffff,000000,", 0) == 0);
        QCOMPARE(std::count(option.begin(), option.end(), ','), 15);
        // The extradata form starts with "palette: ", separates colours with ", " and ends in a
        // newline.
        const std::string extradata = transcoder::PaletteExtradata(rgb);
        QVERIFY(extradata.rfind("palette: ffffff, 000000, ", 0) == 0);
        QCOMPARE(extradata.back(), '\n');
    }
};

VC_CORE_TEST_MAIN(TestVtsLocator)
#include "tst_vts_locator.moc"
