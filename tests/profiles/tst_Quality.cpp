// Quality arithmetic: the total bitrate of the current choices for one source, the estimated
// output size and the rounding rules.
#include "profiles/Quality.h"
#include "tests/support/CoreTestMain.h"

using namespace quality;

namespace {

// A box at `index` of `count` items showing `text`.
BoxState box(int index, int count, const QString& text = QString())
{
    // The rows below use index -1 for a box with no selection. Boxes built here always have their
    // first field set to true.
    return BoxState{true, index, count, text};
}

using Levels = std::array<QString, 5>;
// These levels run from highest to lowest. A device profile maps a video box with no selection to
// slot 2, "384".
const Levels DeviceLevels = {"768", "512", "384", "256", "128"};
// A "*" in slot 0 is the level set used with "No Video" rows.
const Levels NoVideoLevels = {"*", "512", "384", "256", "128"};

} // namespace

// These registrations let QFETCH carry the custom row types.
Q_DECLARE_METATYPE(BoxState)
Q_DECLARE_METATYPE(Levels)
Q_DECLARE_METATYPE(Toriginalinfo)

class tst_Quality : public QObject {
    Q_OBJECT
private slots:
    void totalKbps_data();
    void totalKbps();
    void notAnInteger_data();
    void notAnInteger();
    void estimateOutputSize_data();
    void estimateOutputSize();
    void figuresAtTheIntegerLimit();
    void roundHalfEven();
    void amrKbps();
    void factorTables();
};

// Each row fixes the total kbps for one mix of profile, extension, DVD flag, levels, box choices
// and source info. The expected figures are written as the video part plus the audio part where
// the two can be told apart.
void tst_Quality::totalKbps_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<BoxState>("size");
    QTest::addColumn<BoxState>("video");
    QTest::addColumn<BoxState>("audio");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("sourceVideo");
    QTest::addColumn<QString>("sourceAudio");
    QTest::addColumn<int>("total");

    const BoxState s320 = box(1, 3, "320x240");
    // Profile 113 gives its total even with empty boxes and unparsable source text, so none of
    // those inputs is read.
    QTest::newRow("113 fixed whatever the boxes") << 113 << false << ".mpg" << Levels{} << box(-1, 0) << box(-1, 6)
                                                  << box(5, 6) << "bad" << "bad" << "bad" << 1948;
    QTest::newRow("112") << 112 << true << ".mpg" << Levels{} << box(0, 2) << box(0, 5) << box(0, 5) << "" << "" << ""
                         << 1393;
    QTest::newRow("114") << 114 << false << ".vob" << Levels{} << box(1, 2) << box(2, 5) << box(2, 5) << "" << "" << ""
                         << 3222;
    // When the size box reads "No Video", the video part is zero. Only the audio choice counts,
    // even though the video box sits at its keep-source item and the source has a rate.
    QTest::newRow("no video: the audio part alone") << 17 << false << ".mp3" << NoVideoLevels << box(0, 1, "No Video")
                                                    << box(5, 6, "No Video") << box(1, 5) << "640x480" << "900"
                                                    << "128" << 192;
    // Profile 121 uses table D. The size box at its last item takes the source frame, 1280x720,
    // instead of its own text.
    QTest::newRow("121 source size, table D") << 121 << false << ".mp4" << Levels{} << box(5, 6, "640x480")
                                              << box(2, 5) << box(1, 5) << "1280x720" << "2000" << "128" << 1279;
    QTest::newRow("122 table B") << 122 << false << ".mp4" << Levels{} << box(0, 6, "640x480") << box(0, 5)
                                 << box(2, 5) << "" << "" << "" << 3000 + 128;
    QTest::newRow("123 table C, .MP4 not .mp4") << 123 << false << ".MP4" << Levels{} << box(0, 6, "640x480")
                                                << box(0, 6) << box(1, 6) << "" << "" << "" << 4997 + 192;
    QTest::newRow("example 7: 320x240 normal") << 7 << false << ".wmv" << Levels{} << s320 << box(2, 6)
                                               << box(2, 6) << "640x480" << "" << "" << 799 + 128;
    QTest::newRow(".3gp at audio 3 adds 6") << 8 << false << ".3gp" << Levels{} << box(0, 4, "176x144")
                                            << box(2, 6) << box(3, 6) << "" << "" << "" << 480 + 6;
    // At the keep-source item, a .3gp audio box ignores the source "77" and uses AMR index 0. That
    // rate is 12.2, which adds 12 to the total.
    QTest::newRow(".3gp keep-source audio takes AMR index 0") << 8 << false << ".3gp" << Levels{}
                                                              << box(0, 4, "176x144") << box(2, 6) << box(5, 6) << ""
                                                              << "" << "77" << 480 + 12;
    // In six-item boxes, index 5 keeps the source: video 1500 and audio 96 pass through unchanged
    // and sum to 1596.
    QTest::newRow("keep-source video and audio") << 2 << false << ".avi" << Levels{} << s320 << box(5, 6)
                                                 << box(5, 6) << "640x480" << "1500" << "96" << 1596;
    // With the DVD flag set, index 4 of a five-item box is a table quality and not keep-source.
    QTest::newRow("DVD edition: last items use the tables") << 2 << true << ".avi" << Levels{}
                                                            << box(0, 3, "640x480") << box(4, 5) << box(4, 5) << ""
                                                            << "" << "" << 725 + 32;
    // A parenthesised note after the height is ignored when the size is parsed.
    QTest::newRow("size note after the height") << 1 << false << ".asf" << Levels{} << box(0, 3, "720x576(PAL)")
                                                << box(2, 6) << box(2, 6) << "" << "" << "" << 1918 + 128;
    // A size with no 'x', or with a non-numeric height typed in the box, gives a video part of 0
    // rather than an error, leaving only the audio 128.
    QTest::newRow("size without x: video part 0") << 1 << false << ".asf" << Levels{} << box(0, 3, "No Video")
                                                  << box(2, 6) << box(2, 6) << "" << "" << "" << 128;
    QTest::newRow("size with bad height: video part 0") << 1 << false << ".asf" << Levels{} << box(0, 3, "320xQ")
                                                        << box(2, 6) << box(2, 6) << "" << "" << "" << 128;
    // A device profile reads its video rate from the levels: index 1 gives "512".
    QTest::newRow("device profile from its levels") << 27 << false << ".mp4" << DeviceLevels << box(0, 1, "320x240")
                                                    << box(1, 5) << box(2, 5) << "" << "" << "" << 512 + 128;
    QTest::newRow("device profile, no selection: Normal") << 27 << false << ".mp4" << DeviceLevels << box(0, 1)
                                                          << box(-1, 5) << box(-1, 5) << "" << "" << "" << 384 + 128;
    // Profile 30 still passes source rates through for index 5 of six-item boxes: 1000 + 96.
    QTest::newRow("device profile, keep-source left over") << 30 << false << ".mp4" << DeviceLevels << box(0, 1)
                                                           << box(5, 6) << box(5, 6) << "" << "1000" << "96"
                                                           << 1000 + 96;
    // For audio profile 15, the last item of a five-item audio box keeps the source rate of 256.
    QTest::newRow("audio profile: last item keeps the source") << 15 << false << ".aac" << NoVideoLevels
                                                               << box(0, 1, "No Video") << box(5, 6) << box(4, 5)
                                                               << "" << "" << "256" << 256;
    // Here the last item of the five-item audio box is a quality worth 32 and ignores the source
    // "999". Video index 4 takes the level "128".
    QTest::newRow("27..101: last audio item is a quality") << 30 << false << ".avi" << DeviceLevels << box(0, 1)
                                                           << box(4, 5) << box(4, 5) << "" << "" << "999"
                                                           << 128 + 32;
    QTest::newRow(".mp4 general: last audio item is a quality") << 4 << false << ".mp4" << Levels{}
                                                                << box(0, 6, "640x480") << box(2, 5) << box(4, 5)
                                                                << "" << "" << "999" << 1598 + 32;
}

void tst_Quality::totalKbps()
{
    QFETCH(int, profile);
    QFETCH(bool, dvd);
    QFETCH(QString, extension);
    QFETCH(Levels, levels);
    QFETCH(BoxState, size);
    QFETCH(BoxState, video);
    QFETCH(BoxState, audio);
    QFETCH(QString, frame);
    QFETCH(QString, sourceVideo);
    QFETCH(QString, sourceAudio);
    QFETCH(int, total);

    const Inputs in{profile, dvd, extension, levels, OptionBoxes{size, video, audio}};
    // The fields run in this order: path, frame size, duration, video kbps, audio kbps.
    const Toriginalinfo source{QStringLiteral("/in.avi"), frame, QStringLiteral("00:00:10"), sourceVideo, sourceAudio};
    QString bad;
    // A failure returns an empty optional and writes the offending text to `bad`, which QVERIFY2
    // then prints.
    const std::optional<qint64> result = TotalKbps(in, source, &bad);
    QVERIFY2(result.has_value(), qPrintable(bad));
    QCOMPARE(*result, total);
}

// Each row breaks one input that its box choices actually read. The text that failed is reported
// exactly as given, so an empty audio rate reports an empty string, and "5l2" fails because of the
// letter l.
void tst_Quality::notAnInteger_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<BoxState>("size");
    QTest::addColumn<BoxState>("video");
    QTest::addColumn<BoxState>("audio");
    QTest::addColumn<Toriginalinfo>("source");
    QTest::addColumn<QString>("bad");

    const Toriginalinfo good{"/a.avi", "640x480", "", "900", "128"};
    Toriginalinfo badFrame = good;
    badFrame.FrameSize = "640xABC";
    Toriginalinfo badVideo = good;
    badVideo.VideoKbps = "abc";
    Toriginalinfo badAudio = good;
    badAudio.AudioKbps = "";
    // The size box at its last item reads the source frame, so "640xABC" fails with "ABC". A bad
    // height typed into the box itself gives zero instead.
    QTest::newRow("source height") << 2 << Levels{} << box(2, 3, "The original width and height") << box(2, 6)
                                   << box(2, 6) << badFrame << "ABC";
    QTest::newRow("source video rate") << 2 << Levels{} << box(0, 3, "640x480") << box(5, 6) << box(2, 6) << badVideo
                                       << "abc";
    QTest::newRow("source audio rate") << 2 << Levels{} << box(0, 3, "640x480") << box(2, 6) << box(5, 6) << badAudio
                                       << "";
    QTest::newRow("level text") << 27 << Levels{"768", "5l2", "384", "256", "128"} << box(0, 1) << box(1, 5)
                                << box(2, 5) << good << "5l2";
}

void tst_Quality::notAnInteger()
{
    QFETCH(int, profile);
    QFETCH(Levels, levels);
    QFETCH(BoxState, size);
    QFETCH(BoxState, video);
    QFETCH(BoxState, audio);
    QFETCH(Toriginalinfo, source);
    QFETCH(QString, bad);
    const Inputs in{profile, false, ".avi", levels, OptionBoxes{size, video, audio}};
    // The variable is pre-filled so the test can show that a failure overwrites it, even with an
    // empty string.
    QString badText = QStringLiteral("untouched");
    QVERIFY(!TotalKbps(in, source, &badText).has_value());
    QCOMPARE(badText, bad);
    QCOMPARE(NotAnIntegerMessage(badText), QStringLiteral("'%1' is not a valid integer value").arg(bad));
}

// Size in MB is kbps × seconds × 125 bytes / 1048576. For example, 1000 × 60 gives 7,500,000
// bytes, which is 7.1526, shown as "7.15MB". The value is rounded to five significant digits
// before two decimals are printed.
void tst_Quality::estimateOutputSize_data()
{
    QTest::addColumn<int>("kbps");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("1000 for a minute") << 1000 << 60 << "7.15MB";
    QTest::newRow("zero") << 0 << 600 << "0.00MB";
    QTest::newRow("no duration") << 1279 << 0 << "0.00MB";
    // 879 × 43593 × 125 / 1048576 = 4567.891, which is "4567.90" at five significant digits.
    QTest::newRow("5 significant digits: 4567.891") << 879 << 43593 << "4567.90MB";
    QTest::newRow("an hour") << 1279 << 3600 << "548.89MB";
    // 1024 × 128 × 125 / 1048576 is exactly 15.625, and the tie rounds to the even digit, giving
    // 15.62.
    QTest::newRow("half to even, down: 15.625") << 1024 << 128 << "15.62MB";
    QTest::newRow("half to even, up: 46.875") << 1024 << 384 << "46.88MB";
    // 100000 × 100000 does not fit in 32 bits. The exact 1192092.9 becomes 1192100 at five
    // significant digits.
    QTest::newRow("beyond 32 bits") << 100000 << 100000 << "1192100.00MB";
}

void tst_Quality::estimateOutputSize()
{
    QFETCH(int, kbps);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(EstimateOutputSize(kbps, seconds), text);
}

void tst_Quality::figuresAtTheIntegerLimit()
{
    // The largest rates a record can carry add up without wrapping: the total and the size
    // stay positive (32-bit sums gave "-256000.00MB" for one second).
    const Inputs in{2, false, ".avi", Levels{}, OptionBoxes{box(1, 3, "320x240"), box(5, 6), box(2, 6)}};
    const Toriginalinfo source{"/in.avi", "640x480", "00:00:01", "2147483647", "2147483647"};
    QCOMPARE(TotalKbps(in, source), std::optional<qint64>(2147483647LL + 128));
    // 2147483775 × 125 / 1048576 = 256000.015, which is "256000.00" at five significant digits.
    QCOMPARE(EstimateOutputSize(2147483647LL + 128, 1), QStringLiteral("256000.00MB"));
    const Inputs bothKept{2, false, ".avi", Levels{}, OptionBoxes{box(1, 3, "320x240"), box(5, 6), box(5, 6)}};
    // With both boxes at keep-source, the two largest rates add up to 2 × 2147483647 without
    // wrapping.
    QCOMPARE(TotalKbps(bothKept, source), std::optional<qint64>(2LL * 2147483647));
}

void tst_Quality::roundHalfEven()
{
    // Exact halves go to the even integer, for negative values too (-0.5 gives 0 and -1.5 gives
    // -2). Other values go to the nearest integer.
    const QList<std::pair<double, long long>> cases = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {1087.2, 1087}, {5.9, 6},
                                                       {4.75, 5}, {-0.5, 0}, {-1.5, -2}};
    for (auto [value, rounded] : cases)
        QCOMPARE(RoundHalfEven(value), rounded);
}

void tst_Quality::amrKbps()
{
    QCOMPARE(AmrKbps(0), 12.2);
    QCOMPARE(AmrKbps(4), 4.75);
    QCOMPARE(AmrKbps(5), 12.2);   // keep-source item
    // QualityIndex maps an unselected box to 2. IsKeepSourceIndex checks only the index, with 5
    // true and 4 false.
    QCOMPARE(AmrKbps(-1), 7.4);   // nothing selected
    QVERIFY(IsKeepSourceIndex(5));
    QVERIFY(!IsKeepSourceIndex(4));
    QCOMPARE(QualityIndex(box(-1, 5)), 2);
    QCOMPARE(QualityIndex(box(3, 5)), 3);
}

void tst_Quality::factorTables()
{
    // FactorsFor returns a reference to one of four shared tables, compared here by address.
    // Profiles 118 and 121 map to D, 119 and 122 to B, and 120 and 123 to C. Profiles 1, 117 and
    // 124 map to A.
    QVERIFY(&FactorsFor(1) == &FactorsA);
    QVERIFY(&FactorsFor(117) == &FactorsA);
    QVERIFY(&FactorsFor(118) == &FactorsD);
    QVERIFY(&FactorsFor(121) == &FactorsD);
    QVERIFY(&FactorsFor(119) == &FactorsB);
    QVERIFY(&FactorsFor(122) == &FactorsB);
    QVERIFY(&FactorsFor(120) == &FactorsC);
    QVERIFY(&FactorsFor(123) == &FactorsC);
    QVERIFY(&FactorsFor(124) == &FactorsA);
}

VC_CORE_TEST_MAIN(tst_Quality)
#include "tst_Quality.moc"
