// The window and the command line build the same command, argument for argument, for the same
// profile, choices and source: a table of profiles and choices, each run through a main window
// (the job its file list builds when converting starts) and through videoconverter-cli
// --dry-run --json. A row without choices compares a first start of the window with that profile
// to the command line's defaults.
#include "app/Tfm_main.h"
#include "convert/CommandBuilder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/base/JobSettings.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

// Fresh settings for an edition whose first start applies `profile`: the window reads the
// profile from its settings file and remembers nothing else.
bool firstStartWith(const QString& edition, int profile)
{
    const QString settings = vctest::home() + QStringLiteral("/config/videoconverter/");
    QDir(settings).removeRecursively();
    QDir().mkpath(settings);
    QFile ini(settings + edition + QStringLiteral(".ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[profiles]\nselcetsubindex=%1\n").arg(profile).toUtf8());
    return true;
}

// The window's command for a job: the program, then its arguments.
QStringList commandOf(const std::optional<intputrec>& job)
{
    return job ? QStringList{job->EncoderPath} + command::ArgumentList(*job) : QStringList{};
}

// The command line's one --dry-run --json job.
QStringList cliCommand(const QStringList& args)
{
    QProcess cli;
    cli.start(ProgramDir + QStringLiteral("videoconverter-cli"), QStringList{QStringLiteral("--dry-run"), QStringLiteral("--json")} + args);
    cli.waitForFinished(60000);
    QStringList command;
    for (const QJsonValue& v : QJsonDocument::fromJson(cli.readAllStandardOutput()).array())
        command << v.toString();
    if (command.isEmpty())
        command << QStringLiteral("failed: ") + QString::fromUtf8(cli.readAllStandardError());
    return command;
}

} // namespace

class TestCliWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString clip;

private slots:
    void initTestCase()
    {
        if (!QFileInfo(ProgramDir + QStringLiteral("videoconverter-cli")).isExecutable())
            QSKIP("videoconverter-cli is not built");
        clip = dir.path() + QStringLiteral("/clip one.avi");
        QVERIFY(fixtures::makeClip(clip, 2.0, QStringLiteral("400x300")));
    }

    void sameCommandAsTheWindow_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<int>("size");   // -1: the first start's choice
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");

        QTest::newRow("1 ASF, first start") << 1 << -1 << -1 << -1;
        QTest::newRow("2 AVI keeps the source") << 2 << 7 << 5 << 5;
        QTest::newRow("7 WMV, lowest") << 7 << 0 << 4 << 4;
        QTest::newRow("17 MP3, first start") << 17 << -1 << -1 << -1;
        QTest::newRow("17 MP3, higher") << 17 << -1 << -1 << 0;
        QTest::newRow("27 iPod, first start") << 27 << -1 << -1 << -1;
        QTest::newRow("53 PSP") << 53 << 0 << 1 << 2;
        QTest::newRow("69 3GP (AMR)") << 69 << -1 << -1 << 3;
        QTest::newRow("103 AVI group") << 103 << 2 << 2 << 2;
        QTest::newRow("114 DVD NTSC") << 114 << 1 << -1 << -1;
        QTest::newRow("122 MP4 H.264") << 122 << -1 << 0 << -1;
        QTest::newRow("126 MKV, first start") << 126 << -1 << -1 << -1;
    }

    void sameCommandAsTheWindow()
    {
        QFETCH(int, profile);
        QFETCH(int, size);
        QFETCH(int, video);
        QFETCH(int, audio);
        const QString out = dir.path() + QStringLiteral("/out");

        QVERIFY(firstStartWith(QStringLiteral("Video Converter"), profile));

        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, QStringList{}, &prompt);
        w.show();
        QCOMPARE(w.state().ProfileId, profile);
        QStringList cliArgs{QStringLiteral("-p"), QString::number(profile)};
        const std::tuple<int, QComboBox*, const char*> boxes[] = {
            {size, w.form().cb_size, "--size"}, {video, w.form().cb_videobitrate, "--video-quality"},
            {audio, w.form().cb_audiobitrate, "--audio-quality"}};
        for (const auto& [index, box, option] : boxes) {
            if (index < 0)
                continue;
            QVERIFY2(index < box->count(), option);
            box->setCurrentIndex(index);
            // The command line names half the items by text and half by index.
            cliArgs << QLatin1String(option) << (index % 2 ? box->itemText(index) : QString::number(index));
        }
        w.context().sources->AddPaths({clip});
        QCOMPARE(w.form().lv->topLevelItemCount(), 1);
        w.form().ed_output->setText(out);
        QString why;
        const std::optional<convert::JobSettings> s = CurrentJobSettings(w.context(), &why);
        QVERIFY2(s, qPrintable(why));
        const std::optional<intputrec> job = w.context().fileRows->jobFor(0, *s, &why);
        QVERIFY2(job, qPrintable(why));
        QCOMPARE(cliCommand(cliArgs + QStringList{QStringLiteral("-o"), out, clip}), commandOf(job));
    }

    // The DVD edition's first start and the command line's --dvd take the same defaults (the
    // edition's remembered-option defaults, the first audio stream, no subtitle) for a title.
    void sameDvdCommandAsTheDvdEdition_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("7 WMV") << 7;
        QTest::newRow("17 MP3") << 17;
        QTest::newRow("114 DVD") << 114;
    }

    void sameDvdCommandAsTheDvdEdition()
    {
        QFETCH(int, profile);
        const QString disc = QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
        if (!QFileInfo::exists(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            QSKIP("the DVD fixture is missing (run the dvd_fixture test)");
        const QString out = dir.path() + QStringLiteral("/dvd-out");
        QVERIFY(firstStartWith(QStringLiteral("DVD Ripper"), profile));

        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("DVD Ripper"), ProgramDir, QStringList{}, &prompt);
        w.show();
        QCOMPARE(w.state().ProfileId, profile);
        w.context().sources->AddPaths({disc});
        QVERIFY(w.form().lv->topLevelItemCount() >= 2);
        w.form().ed_output->setText(out);
        QString why;
        const std::optional<convert::JobSettings> s = CurrentJobSettings(w.context(), &why);
        QVERIFY2(s, qPrintable(why));
        const std::optional<intputrec> job = w.context().dvdRows->jobFor(1, *s, &why);
        QVERIFY2(job, qPrintable(why));
        QCOMPARE(cliCommand({QStringLiteral("-p"), QString::number(profile), QStringLiteral("--dvd"), disc,
                             QStringLiteral("--titles"), QStringLiteral("2"), QStringLiteral("-o"), out}),
                 commandOf(job));
    }

    // A cut set on a window's row and --start/--end on the command line give the same command:
    // for a file, and for a DVD title (whose times count from the title's start).
    void sameCutAsTheWindow_data()
    {
        QTest::addColumn<bool>("dvd");
        QTest::newRow("file") << false;
        QTest::newRow("dvd title") << true;
    }
    void sameCutAsTheWindow()
    {
        QFETCH(bool, dvd);
        const QString disc = QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
        if (dvd && !QFileInfo::exists(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
            QSKIP("the DVD fixture is missing (run the dvd_fixture test)");
        const QString longClip = dir.path() + QStringLiteral("/long clip.avi");
        if (!dvd && !QFileInfo::exists(longClip))
            QVERIFY(fixtures::makeClip(longClip, 20.0, QStringLiteral("160x120")));
        const QString edition = dvd ? QStringLiteral("DVD Ripper") : QStringLiteral("Video Converter");
        const QString out = dir.path() + QStringLiteral("/cut-out");
        QVERIFY(firstStartWith(edition, 7));

        ScriptedPrompt prompt;
        Tfm_main w(edition, ProgramDir, QStringList{}, &prompt);
        w.show();
        w.context().sources->AddPaths({dvd ? disc : longClip});
        QVERIFY(w.form().lv->topLevelItemCount() >= 1);
        const cut::Cut cut{5000, 12000};
        if (dvd)
            w.context().dvd->SetRowCut(0, cut);
        else
            w.context().sources->SetRowCut(0, cut);
        QCOMPARE(w.form().lv->topLevelItem(0)->text(lvcol::Time), QStringLiteral("00:00:07.000"));
        w.form().ed_output->setText(out);
        QString why;
        const std::optional<convert::JobSettings> s = CurrentJobSettings(w.context(), &why);
        QVERIFY2(s, qPrintable(why));
        const std::optional<intputrec> job = (dvd ? w.context().dvdRows : w.context().fileRows)->jobFor(0, *s, &why);
        QVERIFY2(job, qPrintable(why));
        QVERIFY(commandOf(job).contains(QStringLiteral("-ss")));
        QStringList args{QStringLiteral("-p"), QStringLiteral("7"), QStringLiteral("--start"), QStringLiteral("00:00:05.000"),
                         QStringLiteral("--end"), QStringLiteral("12"), QStringLiteral("-o"), out};
        if (dvd)
            args << QStringLiteral("--dvd") << disc << QStringLiteral("--titles") << QStringLiteral("1");
        else
            args << longClip;
        QCOMPARE(cliCommand(args), commandOf(job));
    }
};

VC_TEST_MAIN(TestCliWindow)
#include "tst_cli_window.moc"
