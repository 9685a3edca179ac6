// The convert and stop commands and the engine's reports on real controls, driving the scripted
// stand-in transcoder: progress, chaining, failures, stop, pre-roll, late output, the finish
// action.
#include "convert/CommandBuilder.h"
#include "ui/convert/ConversionController.h"
#include "platform/ProgramPaths.h"
#include "ui/sources/SourceList.h"
#include "transcoder/Run.h"
#include "tests/convert/StandIn.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Reads the shell log back as one entry per non-empty line, such as "open-folder\t<path>"; init
// removes the log first, so a missing file means no shell action ran during this test and yields
// an empty list.
QStringList shellActions()
{
    QFile f(vctest::shellLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// DVD rows as the DVD edition gives them: a job for each row with a "vts://" input, its bar
// creeping until the first progress line.
struct DvdJobs : convert::JobSource {
    // Must be set before the controller asks for rowCount, which dereferences it without a check.
    const standin::Window* win = nullptr;
    QString out;
    // Seconds used as the job's length; preRollThenProgress sets 100 so that time=50.00 lands
    // halfway.
    qint32 durationSec = 10;
    // Counts jobFor calls; with two rows dvdEditionChainsThroughTheDvdRows expects exactly 2.
    int jobsBuilt = 0;
    int rowCount() const override { return win->rows(); }
    bool wanted(int) const override { return true; }
    bool preRolls() const override { return true; }
    // Always returns a job and never writes the error string; only the encoder path and work
    // folder come from the settings.
    std::optional<intputrec> jobFor(int row, const convert::JobSettings& settings, QString*) override
    {
        ++jobsBuilt;
        intputrec job;
        job.EncoderPath = settings.encoderPath;
        job.WorkDir = settings.workDir;
        job.InputPath = QStringLiteral("vts://01*0*100*128*0*/dvd");
        // No separator is added here, so out must end with one; the tests pass out + '/', giving
        // e.g. ".../out/Title_1.avi" for row 1.
        job.OutputPath = out + QStringLiteral("Title_%1.avi").arg(row);
        job.DurationSec = durationSec;
        // The leading space matters for how it is appended; the DVD test checks that "-t" and
        // "00:00:10" reach the transcoder as two adjacent arguments.
        job.DurationLimitArg = QStringLiteral(" -t 00:00:10");
        return job;
    }
};

} // namespace

// Each test gets a fresh program folder and window from init, and cleanup tears them down again,
// so scripts, calls and the shell log never carry over between tests.
class TestRunner : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Program> program;
    // Declaration order matters less than release order: cleanup and makeWindow reset the
    // controller and list before the window whose context they were built on.
    std::unique_ptr<standin::Window> win;
    std::unique_ptr<SourceList> list;
    std::unique_ptr<ConversionController> conv;
    QString out;
    // Filled by the itemChanged connection made in makeWindow, keyed by top-level row index, and
    // cleared whenever a new window is made.
    QMap<int, QStringList> statuses;  // every text each row's status showed

    // The row's display name is the file name up to its last dot, so "b c.mov" shows as "b c"; an
    // empty duration gives a row of unknown length.
    void addRow(const QString& name, const QString& duration = QStringLiteral("00:00:10"))
    {
        win->addRow({program->source(name), QStringLiteral("640x480"), duration, QStringLiteral("800"), QStringLiteral("128")},
                    name.left(name.lastIndexOf(u'.')));
    }

    // The controller and list are released first because both were built on the old window's
    // context, which the new window replaces.
    void makeWindow(const QString& exe = QStringLiteral("Video Converter"))
    {
        conv.reset();
        list.reset();
        win = std::make_unique<standin::Window>(program->programDir(), exe);
        list = std::make_unique<SourceList>(*win->ctx);
        win->ctx->sources = list.get();
        win->ctx->fileRows = list.get();
        win->useProfile(7, {QStringLiteral("320x240"), QStringLiteral("640x480"), command::OriginalSizeItem}, 0, 2, 2,
                        QStringLiteral("-vcodec wmv2 -acodec wmav2"));
        win->form.ed_output->setText(out);
        conv = std::make_unique<ConversionController>(*win->ctx);
        win->ctx->conversion = conv.get();
        statuses.clear();
        // Records every status text a row takes, including short-lived ones a repaint might never
        // show; other columns are ignored.
        connect(win->form.lv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
            if (column == lvcol::Status)
                statuses[win->form.lv->indexOfTopLevelItem(item)].append(item->text(lvcol::Status));
        });
    }

    // qWait keeps the event loop running so the controller can receive transcoder output and
    // finish; returns false if the batch is still converting after ms milliseconds.
    bool waitIdle(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (win->state.IsConverting && t.elapsed() < ms)
            QTest::qWait(10);
        return !win->state.IsConverting;
    }

private slots:
    // out has no trailing separator here, which is why expectations append u'/' or "/a.wmv".
    void init()
    {
        program = std::make_unique<standin::Program>();
        out = program->root() + QStringLiteral("out");
        QFile::remove(vctest::shellLog());
        makeWindow();
    }

    void cleanup()
    {
        conv.reset();
        list.reset();
        win.reset();
        program.reset();
    }

    // The first progress line is split across two writes: "time=2.0" then "0 bitrate=", which
    // together read time=2.00, i.e. 2 of 10 seconds, or 20.00%.
    void progressAndFinish()
    {
        // A progress line cut across two writes, then whole ones.
        program->jobScript(QStringLiteral("default"), QStringLiteral("say frame= 50 fps= 25 time=2.0\nsleep 50\nsay 0 bitrate= 1.0\\r\nsleep 50\n"
                                                                     "progress 3 5 60\noutput\nexit 0\n"));
        addRow(QStringLiteral("a.avi"));
        // A finish action of 1 is expected to log one "open-folder" shell action for the output
        // folder with a trailing separator.
        win->state.FinishAction = 1;
        conv->StartConversion();
        QVERIFY(win->state.IsConverting);
        QVERIFY(!win->form.ProgressBar1->isHidden());
        QVERIFY(waitIdle());
        // Lines that arrive together count as their first one, so a busy machine may skip some.
        const QStringList expected{"20.00%", "30.00%", "40.00%", "50.00%", "00.00%", "Finish"};
        QCOMPARE(statuses[0].first(), expected.first());
        QCOMPARE(statuses[0].last(), expected.last());
        // Checks that the observed texts appear in expected in the same order, allowing skips:
        // e.g. "20.00%", "40.00%", "Finish" match indices 0, 2, 5, each later than the last.
        for (qsizetype i = 1, at = 0; i < statuses[0].size(); ++i) {
            const qsizetype next = expected.indexOf(statuses[0][i], at + 1);
            QVERIFY2(next > at, qPrintable(statuses[0].join(u' ')));
            at = next;
        }
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
        QVERIFY(win->form.ProgressBar1->isHidden());
        QCOMPARE(win->state.CurrentJobIndex, 1);
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/a.wmv")));
        QCOMPARE(shellActions(), QStringList{QStringLiteral("open-folder\t") + out + u'/'});
        QCOMPARE(win->state.OutputFolder, out + u'/');
    }

    // Paused before the job's first progress line, the row says so and nothing more; resumed,
    // it gets its own text back until the progress comes.
    void pausedBeforeTheFirstProgress()
    {
        // The 600 ms sleep keeps the job before its first progress line while the test pauses and
        // resumes it.
        program->jobScript(QStringLiteral("default"), QStringLiteral("sleep 600\nprogress 1 2 20\noutput\n"));
        addRow(QStringLiteral("a.avi"));
        const QString before = win->status(0);
        conv->StartConversion();
        // Waits until the transcoder has actually been launched, so the pause applies to a running
        // job.
        QTRY_VERIFY(!program->calls().isEmpty());
        conv->TogglePauseConversion();
        QCOMPARE(win->status(0), ConversionController::StatusPaused);
        conv->TogglePauseConversion();
        QCOMPARE(win->status(0), before);
        QVERIFY(waitIdle());
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
        // Neither the paused nor the resumed state may leave a "Paused " prefix in any recorded
        // status.
        QVERIFY(!statuses[0].join(u'|').contains(QStringLiteral("Paused ")));
    }

    void chainsJobsAndNamesOutputs()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 2 5\noutput\n"));
        addRow(QStringLiteral("a.avi"));
        addRow(QStringLiteral("a.mpg"));
        addRow(QStringLiteral("b c.mov"));
        // Set only around this batch so that the command log holds exactly this batch's three
        // command lines and no other test writes one.
        qputenv("VC_COMMAND_LOG", (program->root() + QStringLiteral("commands.log")).toUtf8());
        conv->StartConversion();
        QVERIFY(waitIdle());
        qunsetenv("VC_COMMAND_LOG");
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
        QCOMPARE(win->status(1), QStringLiteral("Finish"));
        QCOMPARE(win->status(2), QStringLiteral("Finish"));
        const QList<standin::Call> calls = program->calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].args.mid(0, 3), (QStringList{"-y", "-i", win->state.SourceInfos[0].SourcePath}));
        QCOMPARE(calls[0].args.last(), out + QStringLiteral("/a.wmv"));
        // The second "a" source would also produce a.wmv, so its output gets the "_1" suffix
        // instead of overwriting the first.
        QCOMPARE(calls[1].args.last(), out + QStringLiteral("/a_1.wmv"));
        QCOMPARE(calls[2].args.last(), out + QStringLiteral("/b c.wmv"));
        QCOMPARE(calls[2].args.mid(3, 11), (QStringList{"-r", "25", "-b", "799000", "-ab", "128000", "-ac", "2", "-aspect",
                                                        "1.3333", "-s"}));
        QFile log(program->root() + QStringLiteral("commands.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], conv->LastCommandLine());
        // The output path contains a space, so the logged command line must quote it.
        QVERIFY(lines[2].endsWith(QStringLiteral(" \"") + out + QStringLiteral("/b c.wmv\"")));
        QVERIFY(shellActions().isEmpty());  // FinishAction 0
    }

    void failuresAreNotReportedAsSuccess()
    {
        // Four outcomes: a crash, exit 1 with an error line, exit 0 after a line cut by a NUL, and
        // a source that is gone before launch.
        program->jobScript(QStringLiteral("a.avi"), QStringLiteral("progress 1 1 0\ncrash\n"));
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("say b.avi: Invalid data found when processing input\\r\\n\nexit 1\n"));
        program->jobScript(QStringLiteral("c.avi"), QStringLiteral("progress 1 2 0\nsay garbage \\0 more\\r\\n\nexit 0\n"));
        program->jobScript(QStringLiteral("d.avi"), QStringLiteral("exit 0\n"));
        for (const char* n : {"a.avi", "b.avi", "c.avi", "d.avi"})
            addRow(QString::fromLatin1(n));
        // The missing source fails its row before any launch, which is why only three calls are
        // expected.
        QFile::remove(win->state.SourceInfos[3].SourcePath);  // deleted after it was added
        win->state.FinishAction = 1;
        conv->StartConversion();
        QVERIFY(waitIdle());
        QCOMPARE(win->status(0), QStringLiteral("Failed"));
        QCOMPARE(win->tooltip(0), QStringLiteral("The converter engine ended abnormally"));
        QCOMPARE(win->status(1), QStringLiteral("Failed"));
        // The reason for the exit code, then the transcoder's own words.
        QCOMPARE(win->tooltip(1), QStringLiteral("The conversion failed: b.avi: Invalid data found when processing input"));
        QCOMPARE(win->status(2), QStringLiteral("Finish"));
        QVERIFY(win->tooltip(2).isEmpty());
        QCOMPARE(win->status(3), QStringLiteral("Failed"));
        QVERIFY(win->tooltip(3).contains(QLatin1String("no longer exists")));
        QCOMPARE(program->calls().size(), 3);
        // Failures do not cancel the finish action, and it is not repeated for each row.
        QCOMPARE(shellActions().size(), 1);  // the finish action still runs, once

        // A second batch starts afresh: the old tooltips go.
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("exit 0\n"));
        conv->StartConversion();
        QVERIFY(waitIdle());
        QCOMPARE(win->status(1), QStringLiteral("Finish"));
        QVERIFY(win->tooltip(1).isEmpty());
    }

    void unusableOutputFolderFailsEachRow()
    {
        addRow(QStringLiteral("a.avi"));
        addRow(QStringLiteral("b.avi"));
        // A nested folder that does not exist and is expected to be impossible to create, so every
        // row fails without any transcoder call.
        win->form.ed_output->setText(program->root() + QStringLiteral("no/such/folder"));
        win->state.FinishAction = 1;
        conv->StartConversion();
        QVERIFY(waitIdle());
        QCOMPARE(win->status(0), QStringLiteral("Failed"));
        QCOMPARE(win->status(1), QStringLiteral("Failed"));
        QVERIFY(win->tooltip(1).startsWith(QLatin1String("Cannot create the output folder")));
        QVERIFY(program->calls().isEmpty());
        QCOMPARE(shellActions().size(), 1);
    }

    void stopDuringTheSecondOfThree()
    {
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("progress 1 1 0\nchild\nstall\n"));
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 3 0\n"));
        addRow(QStringLiteral("a.avi"));
        addRow(QStringLiteral("b.avi"));
        addRow(QStringLiteral("c.avi"));
        win->state.FinishAction = 1;
        conv->StartConversion();
        // Waits until the second job has spawned its child process, so the stop must also end a
        // grandchild.
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        QTRY_COMPARE(win->status(1), QStringLiteral("10.00%"));
        const qint64 pid = program->calls().at(1).pid;
        const qint64 child = program->children().at(0);
        QVERIFY(standin::alive(pid));
        conv->StopConversion();
        // StopConversion returns with the batch already over; the processes themselves are only
        // waited for further down.
        QVERIFY(!win->state.IsConverting);  // at once
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
        QCOMPARE(win->status(1), QStringLiteral("Stop"));
        // The third row never started and keeps its initial "Status" text.
        QCOMPARE(win->status(2), QStringLiteral("Status"));
        QVERIFY(win->form.ProgressBar1->isHidden());
        QCOMPARE(win->state.CurrentJobIndex, 4);
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(pid) && !standin::alive(child), 5000);
        // After the processes are gone, a short wait shows that no late exit report overwrites
        // "Stop" or starts row 2.
        QTest::qWait(100);
        QCOMPARE(win->status(1), QStringLiteral("Stop"));
        QCOMPARE(win->status(2), QStringLiteral("Status"));
        QCOMPARE(program->calls().size(), 2);
        QVERIFY(shellActions().isEmpty());
        // A second stop with nothing running must leave every row as it is.
        conv->StopConversion();  // nothing runs: nothing happens
        QCOMPARE(win->status(1), QStringLiteral("Stop"));
    }

    void stopKillsATranscoderThatIgnoresIt()
    {
        // The script ignores termination, so ending it relies on the kill after the grace period.
        program->jobScript(QStringLiteral("default"), QStringLiteral("ignore-term\nchild\nstall\n"));
        addRow(QStringLiteral("a.avi"));
        conv->StartConversion();
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        const qint64 pid = program->calls().at(0).pid;
        const qint64 child = program->children().at(0);
        conv->StopConversion();
        // Half the grace period in, the transcoder must still be alive; it must then be gone
        // within the grace period plus 3 seconds.
        QTest::qWait(ConversionController::StopGraceMs / 2);
        QVERIFY(standin::alive(pid));  // still in its grace period
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(pid) && !standin::alive(child), ConversionController::StopGraceMs + 3000);

        // A new batch right after a stop waits for the stopped transcoder first.
        program->clearCalls();
        conv->StartConversion();
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        const qint64 pid2 = program->calls().at(0).pid;
        conv->StopConversion();
        program->jobScript(QStringLiteral("default"), QStringLiteral("exit 0\n"));
        // Starting straight after a stop: the immediate check below, without retry, requires the
        // stopped transcoder to be gone before StartConversion returns.
        conv->StartConversion();
        QVERIFY(!standin::alive(pid2));
        QVERIFY(waitIdle());
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
    }

    void shutdownLeavesNoTranscoder()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("child\nstall\n"));
        addRow(QStringLiteral("a.avi"));
        conv->StartConversion();
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        const qint64 pid = program->calls().at(0).pid;
        const qint64 child = program->children().at(0);
        // The main transcoder must be dead as soon as Shutdown returns; its child may take up to 2
        // seconds.
        conv->Shutdown();
        QVERIFY(!standin::alive(pid));
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(child), 2000);
        QVERIFY(!win->state.IsConverting);
    }

    void preRollThenProgress()
    {
        // A DVD edition window with dvdRows set, so jobs come from DvdJobs instead of the file
        // rows.
        makeWindow(QStringLiteral("DVD Ripper"));
        DvdJobs dvd;
        dvd.win = win.get();
        dvd.out = out + u'/';
        dvd.durationSec = 100;
        win->ctx->dvdRows = &dvd;
        program->jobScript(QStringLiteral("default"), QStringLiteral("sleep 300\nsay frame= 9 time=50.00 bitrate= 1.0\\r\nstall\n"));
        addRow(QStringLiteral("a.avi"));
        // A 60-second interval keeps the timer from firing by itself, so only the 30 manual ticks
        // below advance the bar.
        win->form.Timer2->setInterval(60000);  // the test ticks by hand
        conv->StartConversion();
        QVERIFY(win->form.Timer2->isActive());
        // Thirty ticks give a ProgressBase of 30, i.e. 00.30%; then time=50.00 of 100 seconds adds
        // ProgressUnits(50, 30, 100) = 4985, for 5015 or 50.15%.
        for (int i = 0; i < 30; ++i)
            conv->Timer2Timer();
        QCOMPARE(conv->ProgressBase(), 30);
        QCOMPARE(win->form.ProgressBar1->value(), 30);
        QCOMPARE(win->status(0), QStringLiteral("00.30%"));
        QTRY_COMPARE(win->form.ProgressBar1->value(), 5015);
        QVERIFY(!win->form.Timer2->isActive());
        QCOMPARE(win->status(0), QStringLiteral("50.15%"));
        conv->StopConversion();
    }

    void lateOutputOfAFinishedJobIsIgnored()
    {
        // time=90.00 would read 90.00% on either row: 90 of a's 10 seconds caps nothing here, and
        // b's 00:01:40 is 100 seconds; neither row may show it.
        program->jobScript(QStringLiteral("a.avi"), QStringLiteral("late 400 frame= 9 time=90.00 bitrate= 1.0\\r\nexit 0\n"));
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("sleep 1000\nexit 0\n"));
        addRow(QStringLiteral("a.avi"));
        addRow(QStringLiteral("b.avi"), QStringLiteral("00:01:40"));
        conv->StartConversion();
        QVERIFY(waitIdle());
        QVERIFY(!statuses[1].contains(QStringLiteral("90.00%")));
        QVERIFY(!statuses[0].contains(QStringLiteral("90.00%")));
        QCOMPARE(win->status(1), QStringLiteral("Finish"));
    }

    void unknownLengthShowsNoPercentage()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 3 100\nsleep 200\nexit 0\n"));
        // Empty durations make both rows' lengths unknown, so only elapsed time may be shown.
        addRow(QStringLiteral("a.avi"), QString());
        addRow(QStringLiteral("b.avi"), QString());
        // What the row shows while events are processed (a repaint can only happen then).
        QStringList shown;
        // Samples every 2 ms because a repaint can only happen while events are processed.
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { shown.append(win->status(0)); });
        sampler.start(2);
        conv->StartConversion();
        QVERIFY(waitIdle());
        sampler.stop();
        for (const QString& s : shown)
            QVERIFY2(!s.contains(u'%'), qPrintable(s));
        // How far it got (lines that arrive together count as their first one).
        QVERIFY(shown.filter(QRegularExpression(QStringLiteral("^Converting 00:00:0[1-3]$"))).size() > 0);
        QCOMPARE(win->status(0), QStringLiteral("Finish"));
        QCOMPARE(win->status(1), QStringLiteral("Finish"));
    }

    void emptyOutputFolderMeansTheDefault()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("output\n"));
        addRow(QStringLiteral("a.avi"));
        // With the field empty, the controller is expected to fill in the default folder, which
        // ends in a separator since the file name is appended directly.
        win->form.ed_output->clear();
        conv->StartConversion();
        QVERIFY(waitIdle());
        QCOMPARE(win->form.ed_output->text(), paths::defaultOutputFolder());
        QVERIFY(QFileInfo::exists(paths::defaultOutputFolder() + QStringLiteral("a.wmv")));
        // The default folder lies outside the per-test program root, so the output is removed by
        // hand.
        QFile::remove(paths::defaultOutputFolder() + QStringLiteral("a.wmv"));
    }

    void guardsAndMissingTranscoder()
    {
        addRow(QStringLiteral("a.avi"));
        win->state.IsPlaying = true;
        conv->StartConversion();
        win->state.IsPlaying = false;
        win->state.IsConverting = true;
        conv->StartConversion();
        // The playing and the converting guards each refuse with their own prompt and start
        // nothing.
        QCOMPARE(win->prompt.texts(), (QStringList{refusal::StopPlay, refusal::StopConvert}));
        win->state.IsConverting = false;
        // Without the transcoder the third start reports it unavailable and leaves the row
        // untouched.
        QFile::remove(program->encoder());
        conv->StartConversion();
        QCOMPARE(win->prompt.messages.size(), 3);
        QCOMPARE(win->prompt.messages[2].text, transcoder::EncoderUnavailableText(program->encoder()));
        QVERIFY(!win->state.IsConverting);
        QCOMPARE(win->status(0), QStringLiteral("Status"));
        win->form.lv->clear();
        win->prompt.messages.clear();
        // With no rows, starting shows no message at all.
        conv->StartConversion();  // empty list: nothing, no message
        QVERIFY(win->prompt.messages.isEmpty());
    }

    void dvdEditionChainsThroughTheDvdRows()
    {
        makeWindow(QStringLiteral("DVD Ripper"));
        DvdJobs dvd;
        dvd.win = win.get();
        dvd.out = out + u'/';
        win->ctx->dvdRows = &dvd;
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 2 0\n"));
        addRow(QStringLiteral("t1.avi"));
        addRow(QStringLiteral("t2.avi"));
        conv->StartConversion();
        QVERIFY(waitIdle());
        QCOMPARE(dvd.jobsBuilt, 2);
        QCOMPARE(win->status(1), QStringLiteral("Finish"));
        const QList<standin::Call> calls = program->calls();
        QCOMPARE(calls.size(), 2);
        QVERIFY(calls[1].args.contains(QStringLiteral("vts://01*0*100*128*0*/dvd")));
        // The duration limit must reach the transcoder as "-t" followed by its value.
        QCOMPARE(calls[1].args.mid(calls[1].args.indexOf(QStringLiteral("-t")), 2), (QStringList{"-t", "00:00:10"}));
    }
};

VC_TEST_MAIN(TestRunner)
#include "tst_runner.moc"
