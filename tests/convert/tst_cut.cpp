// A row's cut as plain data: times typed and printed, the cut's length and its refusals, the
// estimate and the Time column on the cut, and the cut's pieces in a job's command line (a job
// without a cut keeps today's line, which tst_convert_builder holds).
#include "convert/CommandBuilder.h"
#include "convert/DvdJob.h"
#include "core/Cut.h"
#include "profiles/Quality.h"
#include "sources/Probe.h"
#include "tests/support/CoreTestMain.h"

#include <QTemporaryDir>

using Ms = std::optional<int64_t>;
// Registration lets the optional millisecond type travel through QTest columns and QFETCH; a
// default Ms is an unset time.
Q_DECLARE_METATYPE(Ms)

namespace {

// A 640x480 source with the given duration text and cut; the rows use an empty duration for an
// unknown length.
Toriginalinfo clip(const QString& duration, cut::Cut c)
{
    Toriginalinfo s{QStringLiteral("/clips/clip.avi"), QStringLiteral("640x480"), duration, QStringLiteral("900"),
                    QStringLiteral("100")};
    s.Cut = c;
    return s;
}

} // namespace

class TestCut : public QObject {
    Q_OBJECT
private slots:
    void parseTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ms>("ms");
        QTest::newRow("full form") << "00:00:05.000" << Ms(5000);
        // 1 h 2 min 3.456 s = 3600000 + 120000 + 3000 + 456 = 3723456 ms.
        QTest::newRow("hours minutes") << "01:02:03.456" << Ms(3723456);
        // Decimals scale to milliseconds: .5 is 500 ms and .25 is 250 ms.
        QTest::newRow("one decimal") << "00:00:07.5" << Ms(7500);
        QTest::newRow("two decimals") << "00:00:07.25" << Ms(7250);
        QTest::newRow("no decimals") << "1:00:00" << Ms(3600000);
        // Hours are not held to two digits: 123 × 3600000 = 442800000.
        QTest::newRow("long hours") << "123:00:00" << Ms(442800000);
        QTest::newRow("minutes seconds") << "02:05" << Ms(125000);
        QTest::newRow("seconds") << "12.040" << Ms(12040);
        QTest::newRow("blanks around") << "  00:00:01.001 " << Ms(1001);
        QTest::newRow("zero") << "0" << Ms(0);
        // From here on every row is refused, which parseTime checks by the empty optional and a
        // non-empty reason.
        QTest::newRow("empty") << "" << Ms();
        QTest::newRow("negative") << "-00:00:01" << Ms();
        QTest::newRow("letters") << "ab:cd" << Ms();
        QTest::newRow("minutes past 59") << "00:60:00" << Ms();
        QTest::newRow("seconds past 59") << "00:00:60" << Ms();
        QTest::newRow("one digit field") << "00:5:00" << Ms();
        QTest::newRow("four fields") << "1:00:00:00" << Ms();
        QTest::newRow("four decimals") << "00:00:01.0001" << Ms();
        QTest::newRow("bare dot") << "00:00:01." << Ms();
        QTest::newRow("comma") << "00:00:01,5" << Ms();
        QTest::newRow("empty field") << "00::01" << Ms();
    }
    void parseTime()
    {
        QFETCH(QString, text);
        QFETCH(Ms, ms);
        std::string error;
        const Ms got = cut::ParseTime(text.toStdString(), &error);
        QCOMPARE(got, ms);
        // A refusal always says why; a time always reads back from its printed form.
        if (!got)
            QVERIFY(!error.empty());
        else
            QCOMPARE(cut::ParseTime(cut::FormatTime(*got)), got);
    }

    void formatTime()
    {
        QCOMPARE(cut::FormatTime(5000), std::string("00:00:05.000"));
        QCOMPARE(cut::FormatTime(3723456), std::string("01:02:03.456"));
        // 360000000 ms is 100 hours, so the hour field widens to three digits.
        QCOMPARE(cut::FormatTime(int64_t(360000000) + 1), std::string("100:00:00.001"));
    }

    void lengthAndProblems_data()
    {
        QTest::addColumn<Ms>("start");
        QTest::addColumn<Ms>("end");
        QTest::addColumn<Ms>("full");
        QTest::addColumn<Ms>("length");
        QTest::addColumn<QString>("problem");  // a word of the message; "" for none
        QTest::newRow("both ends") << Ms(5000) << Ms(12000) << Ms(20000) << Ms(7000) << "";
        // An open start counts from 0, and an open end runs to the full length: 20000 − 5000 =
        // 15000.
        QTest::newRow("open start") << Ms() << Ms(12000) << Ms(20000) << Ms(12000) << "";
        QTest::newRow("open end") << Ms(5000) << Ms() << Ms(20000) << Ms(15000) << "";
        QTest::newRow("end at the length") << Ms(0) << Ms(20000) << Ms(20000) << Ms(20000) << "";
        QTest::newRow("unknown length") << Ms(5000) << Ms(12000) << Ms() << Ms(7000) << "";
        // With neither the end nor the full length known there is no length, and no problem
        // either.
        QTest::newRow("open end, unknown length") << Ms(5000) << Ms() << Ms() << Ms() << "";
        QTest::newRow("start at the end") << Ms(12000) << Ms(12000) << Ms(20000) << Ms(0) << "before";
        QTest::newRow("start after the end") << Ms(13000) << Ms(12000) << Ms() << Ms(0) << "before";
        // The length stops at the known full length, 20000 − 5000 = 15000, while the end is still
        // reported as past it.
        QTest::newRow("end past the length") << Ms(5000) << Ms(25000) << Ms(20000) << Ms(15000) << "past";
        QTest::newRow("start past the length") << Ms(21000) << Ms() << Ms(20000) << Ms(0) << "past";
        // A start of −1 yields 20000 − (−1) = 20001 but is refused as negative.
        QTest::newRow("negative") << Ms(-1) << Ms() << Ms(20000) << Ms(20001) << "negative";
    }
    void lengthAndProblems()
    {
        QFETCH(Ms, start);
        QFETCH(Ms, end);
        QFETCH(Ms, full);
        QFETCH(QString, problem);
        const cut::Cut c{start, end};
        QTEST(cut::LengthMs(c, full), "length");
        const std::optional<std::string> why = cut::Problem(c, full);
        if (problem.isEmpty())
            QVERIFY2(!why, why ? why->c_str() : "");
        else
            QVERIFY2(why && QString::fromStdString(*why).contains(problem), why ? why->c_str() : "no problem found");
    }

    void estimateOnACut_data()
    {
        QTest::addColumn<qint64>("kbps");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("size");
        // The sizes fit kbps × seconds / 8 over 1048576 bytes: 1000 kbps for 60 s is 7500000
        // bytes, 7.15; for 7 s, 875000 bytes, 0.83.
        QTest::newRow("seven seconds") << qint64(1000) << qint64(7000) << "0.83MB";
        QTest::newRow("worked example") << qint64(1000) << qint64(60000) << "7.15MB";
        // Milliseconds are not rounded to seconds: 8000 kbps over 0.5 s is 500000 bytes, 0.48.
        QTest::newRow("a half second") << qint64(8000) << qint64(500) << "0.48MB";
        QTest::newRow("nothing") << qint64(1000) << qint64(0) << "0.00MB";
        QTest::newRow("long") << qint64(12345) << qint64(3723456) << "5479.60MB";
    }
    void estimateOnACut()
    {
        QFETCH(qint64, kbps);
        QFETCH(qint64, ms);
        QTEST(quality::EstimateOutputSizeMs(kbps, ms), "size");
        // Whole seconds give exactly what the rule on seconds gives.
        if (ms % 1000 == 0)
            QCOMPARE(quality::EstimateOutputSizeMs(kbps, ms), quality::EstimateOutputSize(kbps, ms / 1000));
    }

    void rowColumns_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<Ms>("start");
        QTest::addColumn<Ms>("end");
        QTest::addColumn<QString>("time");
        QTest::addColumn<qint64>("estimateMs");
        // Without a cut the Time column keeps the duration text as typed; a cut shows its length
        // with milliseconds.
        QTest::newRow("no cut") << "00:00:20" << Ms() << Ms() << "00:00:20" << qint64(20000);
        QTest::newRow("cut") << "00:00:20" << Ms(5000) << Ms(12000) << "00:00:07.000" << qint64(7000);
        // 20000 − 5250 = 14750 ms, printed as 00:00:14.750.
        QTest::newRow("open end") << "00:00:20" << Ms(5250) << Ms() << "00:00:14.750" << qint64(14750);
        QTest::newRow("unknown length, typed ends") << "" << Ms(5000) << Ms(12000) << "00:00:07.000" << qint64(7000);
        // Unknown length and an open end give no length, so the column is empty and the estimate
        // is 0.
        QTest::newRow("unknown length, open end") << "" << Ms(5000) << Ms() << "" << qint64(0);
    }
    void rowColumns()
    {
        QFETCH(QString, duration);
        QFETCH(Ms, start);
        QFETCH(Ms, end);
        const Toriginalinfo row = clip(duration, {start, end});
        QTEST(sources::TimeColumnText(row), "time");
        QTEST(sources::EstimateLengthMs(row), "estimateMs");
        // The full length shows in the tooltip of a cut row only.
        QCOMPARE(sources::TimeColumnTip(row).isEmpty(), !row.Cut.isSet());
        // The duration appears in the tooltip only when it is known.
        if (row.Cut.isSet() && !duration.isEmpty())
            QVERIFY(sources::TimeColumnTip(row).contains(duration));
    }

    void cutInTheCommandLine_data()
    {
        QTest::addColumn<Ms>("start");
        QTest::addColumn<Ms>("end");
        QTest::addColumn<QStringList>("head");   // the arguments before "-i"
        QTest::addColumn<int>("seconds");        // what progress counts against
        // Without a cut only -y comes before -i, and progress counts the full 20 seconds.
        QTest::newRow("no cut") << Ms() << Ms() << QStringList{"-y"} << 20;
        QTest::newRow("both ends") << Ms(5000) << Ms(12000)
                                   << QStringList{"-y", "-ss", "00:00:05.000", "-to", "00:00:12.000"} << 7;
        QTest::newRow("start only") << Ms(5000) << Ms() << QStringList{"-y", "-ss", "00:00:05.000"} << 15;
        // An end at 12.5 s with an open start counts as 13 seconds of progress.
        QTest::newRow("end only") << Ms() << Ms(12500) << QStringList{"-y", "-to", "00:00:12.500"} << 13;
    }
    void cutInTheCommandLine()
    {
        QFETCH(Ms, start);
        QFETCH(Ms, end);
        QFETCH(QStringList, head);
        command::FileJobInputs in;
        in.quality.ProfileId = 7;
        in.quality.OutputExtension = QStringLiteral(".wmv");
        in.source = clip(QStringLiteral("00:00:20"), {start, end});
        in.caption = QStringLiteral("clip");
        in.encoderPath = QStringLiteral("/Conv/register.dat");
        in.outputFolder = QStringLiteral("/out/");
        QString error;
        const std::optional<intputrec> job = command::BuildFileJob(in, &error, [](const QString&) { return false; });
        QVERIFY2(job, qPrintable(error));
        QCOMPARE(job->Cut, in.source.Cut);
        QTEST(int(job->DurationSec), "seconds");
        const QStringList args = command::ArgumentList(*job);
        // The cut's pieces sit between -y and -i, and the argument after -i is still the source
        // path.
        QCOMPARE(args.mid(0, args.indexOf(QStringLiteral("-i"))), head);
        QCOMPARE(args.mid(args.indexOf(QStringLiteral("-i")) + 1, 1), QStringList{in.source.SourcePath});
        // The text holds the same pieces in the same place.
        const QString text = command::CommandLineText(*job);
        // The head joins with single blanks and two blanks precede -i, the spacing of the line
        // without a cut.
        QVERIFY2(text.startsWith(QStringLiteral("/Conv/register.dat ") + head.join(u' ') + QStringLiteral("  -i /clips/clip.avi ")),
                 qPrintable(text));
    }

    void jobsRefuseACutThatDoesNotFit()
    {
        // An end past the row's length fails the row before any transcoder runs; with the
        // length unknown a typed cut goes to the transcoder as it is.
        command::FileJobInputs in;
        in.quality.ProfileId = 7;
        in.quality.OutputExtension = QStringLiteral(".wmv");
        // The end at 25000 ms lies past the 20-second duration.
        in.source = clip(QStringLiteral("00:00:20"), {5000, 25000});
        in.outputFolder = QStringLiteral("/out/");
        QString error;
        auto none = [](const QString&) { return false; };
        QVERIFY(!command::BuildFileJob(in, &error, none));
        // The message prints the length in the cut's time format.
        QVERIFY2(error.contains(QStringLiteral("past the length (00:00:20.000)")), qPrintable(error));
        // An empty duration means the length is unknown, so the same cut builds a job.
        in.source = clip(QString(), {5000, 25000});
        QVERIFY(command::BuildFileJob(in, &error, none));
    }

    void dvdRowCut()
    {
        QTemporaryDir dir;
        dvd::TConvertInfo row;
        row.IfoPath = dir.path() + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO");
        row.StartSector = 10;
        row.EndSector = 900;
        row.Duration = 20;
        row.EndSecond = 20;
        row.Cut = {5000, 12000};
        convert::JobSettings settings;
        settings.profile.number = 7;
        settings.profile.extension = QStringLiteral(".wmv");
        settings.outputFolder = dir.path() + u'/';
        const Toriginalinfo source{QString(), QStringLiteral("720x576"), QStringLiteral("00:00:20"), QStringLiteral("900"),
                                   QStringLiteral("100")};
        QString why;
        const std::optional<intputrec> job = dvd::DvdJob(settings, row, source, QStringLiteral("Title_01"), &why);
        QVERIFY2(job, qPrintable(why));
        // The title's own limit stays; the cut, in the title's time, comes before the input.
        QCOMPARE(job->DurationLimitArg, QStringLiteral(" -t 00:00:20"));
        const QStringList args = command::ArgumentList(*job);
        // The cut's pieces come first, and -i is the sixth argument.
        QCOMPARE(args.mid(0, 6), (QStringList{"-y", "-ss", "00:00:05.000", "-to", "00:00:12.000", "-i"}));
        QVERIFY(args[6].startsWith(QStringLiteral("vts://")));
        // 12000 − 5000 ms gives 7 seconds of progress, not the title's 20.
        QCOMPARE(job->DurationSec, 7);
    }
};

VC_CORE_TEST_MAIN(TestCut)
#include "tst_cut.moc"
