// Tables for the command builder: the option pieces by profile range, the output naming, the
// command-line text (the documented worked example character for character) and the argument
// list the process gets.
#include "convert/CommandBuilder.h"
#include "platform/ProgramPaths.h"
#include "profiles/Catalogue.h"
#include "tests/support/CoreTestMain.h"

#include <QSet>

using namespace command;

namespace {

// The five quality items shared by the video and audio boxes; their order fixes what each row's
// index selects, and inputs() appends a sixth keep-source item to both lists when asked.
const QStringList QualityItems{QStringLiteral("Higher Quality"), QStringLiteral("High Quality"), QStringLiteral("Normal"),
                               QStringLiteral("Low Quality"), QStringLiteral("Lower Quality")};

// Arguments go in as enabled flag, index, item count and selected text; an index outside the list
// yields an empty text instead of an out-of-range access, so a row can point past the items and
// still build.
BoxState box(const QStringList& items, int index, bool enabled = true)
{
    return {enabled, index, int(items.size()), index >= 0 && index < items.size() ? items[index] : QString()};
}

// The inputs of a profile: its size items, the selected indexes, and whether the quality boxes
// carry the keep-source items (6 items) or not (5).
quality::Inputs inputs(int id, const QStringList& sizes, int sizeIndex, int videoIndex, int audioIndex, bool keepItems,
                       std::array<QString, 5> levels = {})
{
    quality::Inputs in;
    in.ProfileId = id;
    // The extension is looked up through the profile's display name, so a test row only has to
    // give the id.
    in.OutputExtension = catalogue::OutputExtension(catalogue::DisplayName(id));
    in.VideoBitrateLevels = levels;
    // Both lists start as copies of the shared items, so appending the keep-source item touches
    // only this profile's boxes and raises their count from 5 to 6.
    QStringList video = QualityItems, audio = QualityItems;
    if (keepItems) {
        video.append(QStringLiteral("The Original Video Quliay"));
        audio.append(QStringLiteral("The Original Audio Quliay"));
    }
    in.boxes.size = box(sizes, sizeIndex);
    in.boxes.video = box(video, videoIndex);
    in.boxes.audio = box(audio, audioIndex);
    return in;
}

// The duration text 00:01:40 is 100 seconds, which the worked example reads back as DurationSec
// 100; the two rate texts show up as -b 2000000 and -ab 192000 in the keep-source rows.
Toriginalinfo source(const QString& path = QStringLiteral("/clips/clip.avi"), const QString& frame = QStringLiteral("1280x720"))
{
    return {path, frame, QStringLiteral("00:01:40"), QStringLiteral("2000"), QStringLiteral("192")};
}

// The last entry is the original-size item, so index 3 takes the source's own frame size.
const QStringList GeneralSizes{QStringLiteral("320x240"), QStringLiteral("640x480"), QStringLiteral("720x480(DVD)"),
                               OriginalSizeItem};

// File-exists predicate that reports nothing present, so output names come out without a number.
bool never(const QString&)
{
    return false;
}

} // namespace

class TestBuilder : public QObject {
    Q_OBJECT
private slots:
    void workedExample()
    {
        // ProfileId 7 (".wmv"), video and audio index 2, cb_size on 320x240.
        FileJobInputs in;
        // Size index 0 picks 320x240, and keepItems gives both quality boxes six items.
        in.quality = inputs(7, GeneralSizes, 0, 2, 2, true);
        in.source = source();
        in.caption = QStringLiteral("clip");
        in.profileArgs = QStringLiteral("-vcodec wmv2 -acodec wmav2");
        in.encoderPath = QStringLiteral("/Conv/register.dat");
        in.workDir = QStringLiteral("/Conv/");
        in.outputFolder = QStringLiteral("/home/u/My Video/");
        QString error;
        const std::optional<intputrec> job = BuildFileJob(in, &error, never);
        QVERIFY2(job, qPrintable(error));
        // The pieces are joined with the blanks they carry, so the double blanks after -y and
        // after "-ac 2" belong to the expected text; of the paths, only the output path, which
        // holds a space, is quoted.
        QCOMPARE(CommandLineText(*job),
                 QStringLiteral("/Conv/register.dat -y  -i /clips/clip.avi -r 25 -b 799000 -ab 128000 -ac 2  -aspect 1.3333"
                                " -s 320x240  -ar 44100 -vcodec wmv2 -acodec wmav2 \"/home/u/My Video/clip.wmv\""));
        // The same pieces split on blanks with empty parts dropped; the encoder path is not in the
        // list, and the output path stays one argument despite its space.
        QCOMPARE(ArgumentList(*job),
                 (QStringList{"-y", "-i", "/clips/clip.avi", "-r", "25", "-b", "799000", "-ab", "128000", "-ac", "2",
                              "-aspect", "1.3333", "-s", "320x240", "-ar", "44100", "-vcodec", "wmv2", "-acodec", "wmav2",
                              "/home/u/My Video/clip.wmv"}));
        QCOMPARE(job->DurationSec, 100);
        QCOMPARE(job->WorkDir, QStringLiteral("/Conv/"));
        // A plain file job carries no duration limit.
        QVERIFY(job->DurationLimitArg.isEmpty());

        // A program directory with a space is quoted as well.
        in.encoderPath = QStringLiteral("/opt/Video Conv/register.dat");
        QVERIFY(CommandLineText(*BuildFileJob(in, &error, never)).startsWith(QLatin1String("\"/opt/Video Conv/register.dat\" -y  -i ")));
    }

    void pieces_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");
        QTest::addColumn<bool>("keepItems");
        QTest::addColumn<QString>("sizeArg");
        QTest::addColumn<QString>("aspectArg");
        QTest::addColumn<QString>("videoArg");
        QTest::addColumn<QString>("audioArg");
        QTest::addColumn<QString>("rateArg");
        QTest::addColumn<QString>("channelsArg");
        QTest::addColumn<QString>("profileArgs");

        const QString args = QStringLiteral("-vcodec x");
        // The bracketed note of 720x480(DVD) is dropped from -s, and the aspect is 720/480 =
        // 1.5000.
        QTest::newRow("size note dropped, 720x480 aspect") << 2 << GeneralSizes << 2 << 1 << 0 << true << " -s 720x480"
            << " -aspect 1.5000" << " -r 25 -b 1997000" << " -ab 320000" << " -ar 48000 " << " -ac 2 " << args;
        // Index 3 is the original-size item, so -s takes the source frame 1280x720 and the aspect
        // is 1280/720 = 1.7778.
        QTest::newRow("source size: 1280x720") << 2 << GeneralSizes << 3 << 2 << 2 << true << " -s 1280x720"
            << " -aspect 1.7778" << " -r 25 -b 2398000" << " -ab 128000" << " -ar 44100 " << " -ac 2 " << args;
        // Index 5 is the keep-source item on both boxes, so the source's 2000 and 192 become -b
        // 2000000 and -ab 192000.
        QTest::newRow("keep-source video and audio") << 7 << GeneralSizes << 0 << 5 << 5 << true << " -s 320x240"
            << " -aspect 1.3333" << " -r 25 -b 2000000" << " -ab 192000" << " -ar 44100 " << " -ac 2 " << args;
        // Audio takes the source's 192 while video still comes from index 2; the video rate
        // checked is the same 799000 as in the worked example.
        QTest::newRow("keep-source audio: video = total - source audio") << 7 << GeneralSizes << 0 << 2 << 5 << true
            << " -s 320x240" << " -aspect 1.3333" << " -r 25 -b 799000" << " -ab 192000" << " -ar 44100 " << " -ac 2 " << args;
        // The video rate is the total less the AMR rate it holds: 811 - 12, not 811 - 320.
        QTest::newRow(".3gp at audio index 0") << 8 << GeneralSizes << 0 << 2 << 0 << true << " -s 320x240"
            << " -aspect 1.3333" << " -r 25 -b 799000" << " -ab 12200" << " -ar 8000 " << " -ac 1 " << args;
        // With only two small sizes and video index 4 the rate checked is 145000, and the row's
        // name ties it to the result being kept from going below zero; audio is 12200 at 8000 Hz,
        // mono.
        QTest::newRow(".3gp small picture, best audio: never below zero") << 8 << QStringList{"128x96", "176x144"} << 0 << 4 << 0
            << true << " -s 128x96" << " -aspect 1.3333" << " -r 25 -b 145000" << " -ab 12200" << " -ar 8000 " << " -ac 1 " << args;
        // The .mp4 boxes have no keep-source items (five each) and three sizes; audio index 3
        // gives 64000 at 22050 Hz.
        QTest::newRow(".mp4 audio index 3") << 4 << GeneralSizes.mid(0, 3) << 1 << 2 << 3 << false << " -s 640x480"
            << " -aspect 1.3333" << " -r 25 -b 1598000" << " -ab 64000" << " -ar 22050 " << " -ac 2 " << args;
        // Audio index 4 is the last of five items here, and the row expects the source's 192 kbps
        // and 44100 Hz rather than a fixed level.
        QTest::newRow(".mp4, last audio item below 27 keeps the source's rate") << 4 << GeneralSizes.mid(0, 3) << 1 << 2 << 4 << false
            << " -s 640x480" << " -aspect 1.3333" << " -r 25 -b 1598000" << " -ab 192000" << " -ar 44100 " << " -ac 2 " << args;
        // Size index 1 is the last of two items, and the row expects the source's 1280x720 and its
        // 1.7778 aspect.
        QTest::newRow("last size item below 15 keeps the source's size") << 4 << GeneralSizes.mid(0, 2) << 1 << 2 << 2 << false
            << " -s 1280x720" << " -aspect 1.7778" << " -r 25 -b 2398000" << " -ab 128000" << " -ar 44100 " << " -ac 2 " << args;
        // Only the channels and a -target piece are filled for these ids; the PAL/NTSC size item
        // picks the target's prefix, and size, aspect, both rates and the sample rate stay empty.
        QTest::newRow("SVCD NTSC") << 113 << QStringList{"PAL", "NTSC"} << 1 << 2 << 2 << false << "" << "" << "" << ""
            << "" << " -ac 2 " << " -target ntsc-svcd ";
        QTest::newRow("DVD PAL") << 114 << QStringList{"PAL", "NTSC"} << 0 << 2 << 2 << false << "" << "" << "" << ""
            << "" << " -ac 2 " << " -target pal-dvd ";
    }

    void pieces()
    {
        QFETCH(int, id);
        QFETCH(QStringList, sizes);
        QFETCH(int, size);
        QFETCH(int, video);
        QFETCH(int, audio);
        QFETCH(bool, keepItems);
        QString error;
        const std::optional<Pieces> p =
            BuildPieces(inputs(id, sizes, size, video, audio, keepItems), source(), QStringLiteral("-vcodec x"), &error);
        QVERIFY2(p, qPrintable(error));
        QTEST(p->SizeArg, "sizeArg");
        QTEST(p->AspectArg, "aspectArg");
        QTEST(p->VideoRateArg, "videoArg");
        QTEST(p->AudioRateArg, "audioArg");
        QTEST(p->SampleRateArg, "rateArg");
        QTEST(p->ChannelsArg, "channelsArg");
        QTEST(p->ProfileArgs, "profileArgs");
    }

    void fixedRateProfiles()
    {
        // The video index selects one of these five level texts.
        const std::array<QString, 5> levels{"900", "600", "400", "250", "150"};
        QString error;
        // iPod (27): the level at the video index, as text + "000".
        std::optional<Pieces> p = BuildPieces(inputs(27, {"320x240"}, 0, 1, 2, false, levels), source(), QString(), &error);
        QVERIFY(p);
        QCOMPARE(p->VideoRateArg, QStringLiteral(" -r 25 -b 600000"));
        // A keep-source item left over from a general profile stands for the source's rate.
        p = BuildPieces(inputs(27, {"320x240"}, 0, 5, 2, true, levels), source(), QString(), &error);
        QCOMPARE(p->VideoRateArg, QStringLiteral(" -r 25 -b 2000000"));
        // A profile without video: no size, aspect or video pieces.
        quality::Inputs mp3 = inputs(17, {"No Video"}, 0, 5, 1, false, {"*", "600", "400", "250", "150"});
        // A disabled size box is what marks this profile as having no video.
        mp3.boxes.size.enabled = false;
        p = BuildPieces(mp3, source(), QStringLiteral("-acodec libmp3lame"), &error);
        QVERIFY(p);
        QCOMPARE(p->SizeArg + p->AspectArg + p->VideoRateArg, QString());
        QCOMPARE(p->AudioRateArg, QStringLiteral(" -ab 192000"));
        // A level that is not a number ends the job start with the conversion error.
        p = BuildPieces(inputs(27, {"320x240"}, 0, 1, 2, false, {"900", "6oo", "400", "250", "150"}), source(), QString(), &error);
        QVERIFY(!p);
        // The expected error comes from the same helper with the bad text, so the test does not
        // depend on its wording.
        QCOMPARE(error, quality::NotAnIntegerMessage(QStringLiteral("6oo")));
    }

    void ratesAtTheIntegerLimit()
    {
        // Bit/s of the largest rates a record carries pass 32 bits; the total is not wrapped.
        Toriginalinfo huge = source();
        // Both rates at 2147483647 kbps; multiplied by 1000 they need more than 32 bits.
        huge.VideoKbps = huge.AudioKbps = QStringLiteral("2147483647");
        QString error;
        std::optional<Pieces> p = BuildPieces(inputs(7, GeneralSizes, 0, 5, 5, true), huge, QString(), &error);
        QVERIFY2(p, qPrintable(error));
        QCOMPARE(p->VideoRateArg, QStringLiteral(" -r 25 -b 2147483647000"));
        QCOMPARE(p->AudioRateArg, QStringLiteral(" -ab 2147483647000"));
        // At this audio rate the sample rate chosen is 48000, not the 44100 of the ordinary rows.
        QCOMPARE(p->SampleRateArg, QStringLiteral(" -ar 48000 "));
        p = BuildPieces(inputs(7, GeneralSizes, 0, 2, 5, true), huge, QString(), &error);
        QVERIFY2(p, qPrintable(error));
        QCOMPARE(p->VideoRateArg, QStringLiteral(" -r 25 -b 799000"));  // the total less the source's audio
    }

    void badSourceSize()
    {
        QString error;
        const std::optional<Pieces> p =
            BuildPieces(inputs(2, GeneralSizes, 3, 2, 2, true), source(QStringLiteral("/a.avi"), QStringLiteral("abcx240")), QString(), &error);
        QVERIFY(!p);
        QCOMPARE(error, quality::NotAnIntegerMessage(QStringLiteral("abc")));
    }

    void outputNaming()
    {
        QSet<QString> existing;
        // Each taken path is added to the set, so successive calls number on from _1 to _2; the
        // naming follows the caption, not the differing source file names.
        auto exists = [&](const QString& p) { return existing.contains(p); };
        const QString first = FileOutputPath(QStringLiteral("/o/"), QStringLiteral("/in/a.avi"), QStringLiteral("a"), QStringLiteral(".mp4"), exists);
        QCOMPARE(first, QStringLiteral("/o/a.mp4"));
        existing.insert(first);
        const QString second = FileOutputPath(QStringLiteral("/o/"), QStringLiteral("/in/a.mpg"), QStringLiteral("a"), QStringLiteral(".mp4"), exists);
        QCOMPARE(second, QStringLiteral("/o/a_1.mp4"));
        existing.insert(second);
        QCOMPARE(FileOutputPath(QStringLiteral("/o/"), QStringLiteral("/in/a.mov"), QStringLiteral("a"), QStringLiteral(".mp4"), exists),
                 QStringLiteral("/o/a_2.mp4"));
        // DVD rows: the first name without the caption's leading blanks, the alternatives with them.
        existing.insert(QStringLiteral("/o/Title_01.avi"));
        // The plain name Title_01.avi is taken, so the alternative is built from the caption with
        // its two leading blanks kept.
        QCOMPARE(NumberedOutputPath(QStringLiteral("/o/"), QStringLiteral("Title_01"), QStringLiteral("  Title_01"),
                                    QStringLiteral(".avi"), exists),
                 QStringLiteral("/o/  Title_01_1.avi"));
    }

    void longNamesFit_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("fitted");  // the stem kept
        // 251 letters plus ".mp4" is exactly 255 bytes, the limit checked in longNamesFit.
        const QString a251(251, u'a');
        QTest::newRow("fits as it is") << a251 << ".mp4" << a251;
        // "_1.mp4" takes six bytes, leaving 249 letters; "_10.mp4" takes seven, leaving 248.
        QTest::newRow("a number makes room") << a251 << "_1.mp4" << QString(249, u'a');
        QTest::newRow("a longer number, more room") << a251 << "_10.mp4" << QString(248, u'a');
        // Two bytes each: 126 of them and ".mp4" take 256 bytes, so one goes.
        QTest::newRow("two-byte letters") << QString(126, u'\u00e9') << ".mp4" << QString(125, u'\u00e9');
        // 124 × 2 + 6 = 254 bytes; a 125th letter would make 256.
        QTest::newRow("two-byte letters, odd room") << QString(126, u'\u00e9') << "_1.mp4" << QString(124, u'\u00e9');
        // e with a combining accent: three bytes that stay together.
        QString accented;
        // Each e plus U+0301 is three UTF-8 bytes: 84 pairs and ".mp4" make 256, so 83 pairs (166
        // UTF-16 units, 249 bytes) remain.
        for (int i = 0; i < 84; ++i)
            accented += QStringLiteral("e\u0301");
        QTest::newRow("letter with accent") << accented << ".mp4" << accented.left(2 * 83);
        // Four bytes, two UTF-16 units each: never split.
        QString faces;
        // Each U+1F600 is four bytes and a surrogate pair: 1 + 63 × 4 + 6 = 259, so one face goes
        // and 1 + 248 + 6 = 255.
        for (int i = 0; i < 63; ++i)
            faces += QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("beyond the basic plane") << QString(u'x') + faces << "_1.mkv" << QString(u'x') + faces.left(2 * 62);
    }

    void longNamesFit()
    {
        QFETCH(QString, stem);
        QFETCH(QString, ending);
        QFETCH(QString, fitted);
        const QString name = FitFileName(stem, ending);
        QCOMPARE(name, fitted + ending);
        QVERIFY(name.toUtf8().size() <= 255);
        // A name with a split surrogate pair would not survive the trip through UTF-8 unchanged.
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);  // whole characters only
    }

    void longNamesFitTheFileSystem()
    {
        // A source whose name takes all 255 bytes, converted beside itself: the numbered name
        // is decided before the job and can be made.
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // 124 é (248 bytes) + "abc" + ".mp4" is 255 bytes; with "_1.mp4" only 249 bytes are left,
        // so the stem keeps the 124 é and "a".
        const QString stem = QString(124, u'\u00e9') + QStringLiteral("ab") + QStringLiteral("c");
        // Opening for writing creates the source file, which forces a numbered output name.
        QVERIFY(QFile(folder + stem + QStringLiteral(".mp4")).open(QIODevice::WriteOnly));
        // With no predicate given, the check goes to the real file system.
        const QString path = FileOutputPath(folder, folder + stem + QStringLiteral(".mp4"), stem, QStringLiteral(".mp4"));
        QCOMPARE(path, folder + QString(124, u'\u00e9') + QStringLiteral("a_1.mp4"));
        QFile out(path);
        // NewOnly fails on an existing file, so this also shows that the name is fresh and that
        // the file system accepts its length.
        QVERIFY2(out.open(QIODevice::NewOnly), qPrintable(out.errorString()));
        // The DVD rows follow the same rule.
        const QString title = QStringLiteral("  ") + QString(260, u'T');
        // The first name comes from the title without its two blanks; 260 letters fitted to ".avi"
        // keep 251.
        QCOMPARE(NumberedOutputPath(folder, title.mid(2), title, QStringLiteral(".avi"), [](const QString&) { return false; }),
                 folder + QString(251, u'T') + QStringLiteral(".avi"));
    }

    void outputNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QFile(folder + QStringLiteral("clip.mp4")).open(QIODevice::WriteOnly);  // the source itself
        // The link points nowhere, and the expected clip_2 shows that a dangling link still counts
        // as a taken name.
        QFile::link(folder + QStringLiteral("nowhere"), folder + QStringLiteral("clip_1.mp4"));  // a dangling link
        QCOMPARE(FileOutputPath(folder, folder + QStringLiteral("clip.mp4"), QStringLiteral("clip"), QStringLiteral(".mp4")),
                 folder + QStringLiteral("clip_2.mp4"));
    }

    void outputFolder()
    {
        QTemporaryDir dir;
        QString error;
        // The folder is created and returned with a trailing slash whether it was given with or
        // without one.
        QCOMPARE(PrepareOutputFolder(dir.path() + QStringLiteral("/out"), &error), dir.path() + QStringLiteral("/out/"));
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/out")).isDir());
        QCOMPARE(PrepareOutputFolder(dir.path() + QStringLiteral("/out/"), &error), dir.path() + QStringLiteral("/out/"));
        // One level only; a folder that cannot be made is an error for the row.
        QVERIFY(!PrepareOutputFolder(dir.path() + QStringLiteral("/a/b"), &error));
        QVERIFY(error.contains(dir.path() + QStringLiteral("/a/b")));
        QFile::setPermissions(dir.path() + QStringLiteral("/out"), QFile::ReadOwner | QFile::ExeOwner);
        // Root ignores permission bits, so the write refusal is only asserted for other users.
        if (::geteuid() != 0) {
            QVERIFY(!PrepareOutputFolder(dir.path() + QStringLiteral("/out"), &error));
            QVERIFY(error.startsWith(QLatin1String("Cannot write to the output folder")));
        }
        // Write permission is given back so the temporary folder can be removed afterwards.
        QFile::setPermissions(dir.path() + QStringLiteral("/out"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Empty: the default output folder. Relative: fixed against the current folder.
        QCOMPARE(PrepareOutputFolder(QString(), &error), paths::defaultOutputFolder());
        QVERIFY(QFileInfo(paths::defaultOutputFolder()).isDir());
        // A leading ~ expands to the home folder, and the blank in the name is kept.
        QCOMPARE(PrepareOutputFolder(QStringLiteral("~/home out"), &error), QDir::homePath() + QStringLiteral("/home out/"));
        // This changes the process's current folder, which the relative path is resolved against.
        QDir::setCurrent(dir.path());
        QCOMPARE(PrepareOutputFolder(QStringLiteral("rel"), &error), dir.path() + QStringLiteral("/rel/"));
    }

    void hostilePathsStayOneArgument()
    {
        intputrec job;
        job.EncoderPath = QStringLiteral("/p/register.dat");
        // Both paths carry dashes, quotes, shell characters, a backslash and non-ASCII letters.
        job.InputPath = QStringLiteral("/in/-x \"q\" 'y' $(rm -rf) \\ é ü.avi");
        job.OutputPath = QStringLiteral("/out dir/-x \"q\" 'y' $(rm -rf) \\ é ü.wmv");
        job.VideoRateArg = QStringLiteral(" -r 25 -b 799000");
        job.ChannelsArg = QStringLiteral(" -ac 2 ");
        job.DurationLimitArg = QStringLiteral(" -t 00:10:00");
        job.ProfileArgs = QStringLiteral("-metadata title=\"a b\" -vcodec wmv2 ");
        const QStringList args = ArgumentList(job);
        // Each path arrives as one unchanged argument, while the quoted title in ProfileArgs
        // becomes a single argument without its quotes.
        QCOMPARE(args, (QStringList{"-y", "-i", job.InputPath, "-r", "25", "-b", "799000", "-ac", "2", "-t", "00:10:00",
                                    "-metadata", "title=a b", "-vcodec", "wmv2", job.OutputPath}));
        // The text quotes both paths and keeps ProfileArgs verbatim, quotes included.
        QCOMPARE(CommandLineText(job),
                 QStringLiteral("/p/register.dat -y  -i \"") + job.InputPath + QStringLiteral("\" -r 25 -b 799000 -ac 2  -t 00:10:00 ")
                     + job.ProfileArgs + QStringLiteral(" \"") + job.OutputPath + u'"');
    }
};

VC_CORE_TEST_MAIN(TestBuilder)
#include "tst_builder.moc"
