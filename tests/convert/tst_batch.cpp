// The conversion engine without any widget (QCoreApplication, no Qt Widgets linked), driving the
// scripted stand-in transcoder: chaining with settings read afresh for each job, a stop during
// the second of three jobs, jobs that cannot start, a crash and exit codes told as reasons, the
// batch ending once, DVD rows and file rows through the same port, a pause, and several jobs at
// once (never more than asked, outputs never shared, stop and pause acting on every one).
#include "convert/Batch.h"
#include "convert/DvdJob.h"
#include "convert/FreeSpace.h"
#include "tests/convert/StandInProgram.h"
#include "tests/support/CoreTestMain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <csignal>

namespace {

// The file list as a JobSource: every row wanted.
struct FileRows : convert::JobSource {
    QList<Toriginalinfo> sources;
    QStringList captions;
    int rowCount() const override { return int(sources.size()); }
    bool wanted(int) const override { return true; }
    std::optional<intputrec> jobFor(int row, const convert::JobSettings& settings, QString* whyNot) override
    {
        return convert::FileJob(settings, sources[row], captions[row], whyNot);
    }
};

// The DVD list as a JobSource: the checked rows, each with its own sectors.
struct DvdRows : convert::JobSource {
    QList<dvd::TConvertInfo> rows;
    QList<Toriginalinfo> sources;
    QStringList captions;
    QList<bool> checked;
    int rowCount() const override { return int(rows.size()); }
    bool wanted(int row) const override { return checked[row]; }
    bool preRolls() const override { return true; }
    std::optional<intputrec> jobFor(int row, const convert::JobSettings& settings, QString* whyNot) override
    {
        return dvd::DvdJob(settings, rows[row], sources[row], captions[row], whyNot);
    }
};

// Everything the engine reported, in order.
struct Recorder {
    QStringList events;             // "start R", "end R finished|failed|stopped", "batch completed|stopped"
    QMap<int, QString> reasons;
    QMap<int, QList<int>> positions;
    QList<intputrec> jobs;

    explicit Recorder(convert::Batch& batch)
    {
        QObject::connect(&batch, &convert::Batch::jobStarted, [this](int row, const intputrec& job) {
            events << QStringLiteral("start %1").arg(row);
            jobs << job;
        });
        QObject::connect(&batch, &convert::Batch::jobProgressed,
                         [this](int row, int position) { positions[row] << position; });
        QObject::connect(&batch, &convert::Batch::jobEnded, [this](int row, convert::Outcome o, const QString& reason) {
            static const char* names[] = {"finished", "failed", "stopped"};
            events << QStringLiteral("end %1 %2").arg(row).arg(QLatin1String(names[int(o)]));
            if (!reason.isEmpty())
                reasons[row] = reason;
        });
        QObject::connect(&batch, &convert::Batch::batchEnded, [this](bool stopped) {
            events << (stopped ? QStringLiteral("batch stopped") : QStringLiteral("batch completed"));
        });
    }
    int batchEnds() const { return int(events.filter(QStringLiteral("batch ")).size()); }
};

} // namespace

class TestBatch : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Program> program;
    QString out;

    FileRows files(const QStringList& names)
    {
        FileRows rows;
        for (const QString& n : names) {
            rows.sources << Toriginalinfo{program->source(n), QStringLiteral("640x480"), QStringLiteral("00:00:10"),
                                          QStringLiteral("800"), QStringLiteral("128")};
            rows.captions << n.left(n.lastIndexOf(u'.'));
        }
        return rows;
    }

    // Profile 7 (".wmv") at the middle qualities, 320x240, into `out`.
    convert::JobSettings settings() const
    {
        convert::JobSettings s;
        s.profile.number = 7;
        s.profile.extension = QStringLiteral(".wmv");
        s.profile.argumentLine = QStringLiteral("-vcodec wmv2 -acodec wmav2");
        s.boxes.size = {true, 0, 3, QStringLiteral("320x240")};
        s.boxes.video = {true, 2, 6, QStringLiteral("Normal")};
        s.boxes.audio = {true, 2, 6, QStringLiteral("Normal")};
        s.outputFolder = out + u'/';
        s.encoderPath = program->encoder();
        s.workDir = program->programDir();
        return s;
    }

    convert::SettingsSource fixedSettings() const
    {
        return [s = settings()](QString*) { return std::optional(s); };
    }

    static bool waitIdle(const convert::Batch& batch, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (batch.isRunning() && t.elapsed() < ms)
            QTest::qWait(10);
        return !batch.isRunning();
    }

private slots:
    void init()
    {
        program = std::make_unique<standin::Program>();
        out = program->root() + QStringLiteral("out");
        QDir().mkpath(out);
    }

    void cleanup() { program.reset(); }

    void noWidgetsHere()
    {
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
    }

    void chainsJobsWithSettingsReadAsEachStarts()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 2 5\noutput\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("a.mpg"), QStringLiteral("b c.mov")});
        int asked = 0;
        convert::Batch batch;
        Recorder rec(batch);
        // The profile changes while the batch runs: the job that starts later takes the new one.
        QVERIFY(batch.start(rows, [&](QString*) {
            convert::JobSettings s = settings();
            if (++asked == 3)
                s.profile.argumentLine = QStringLiteral("-vcodec msmpeg4");
            return std::optional(s);
        }));
        QVERIFY(batch.isRunning());
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 finished", "start 1", "end 1 finished", "start 2",
                                          "end 2 finished", "batch completed"}));
        QCOMPARE(asked, 3);
        const QList<standin::Call> calls = program->calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].args.last(), out + QStringLiteral("/a.wmv"));
        QCOMPARE(calls[1].args.last(), out + QStringLiteral("/a_1.wmv"));
        QCOMPARE(calls[2].args.last(), out + QStringLiteral("/b c.wmv"));
        QVERIFY(calls[1].args.contains(QStringLiteral("wmv2")));
        QVERIFY(calls[2].args.contains(QStringLiteral("msmpeg4")));
        QCOMPARE(calls[2].args.mid(3, 11), (QStringList{"-r", "25", "-b", "799000", "-ab", "128000", "-ac", "2", "-aspect",
                                                        "1.3333", "-s"}));
        // Progress as bar positions, back to ProgressBase (0) as each job ends.
        QVERIFY(rec.positions[0].contains(1000));
        QCOMPARE(rec.positions[2].last(), 0);
        QVERIFY(batch.lastCommandLine().endsWith(QStringLiteral(" \"") + out + QStringLiteral("/b c.wmv\"")));
        QCOMPARE(batch.tally().finished, 3);
        QCOMPARE(batch.currentRow(), -1);
        QVERIFY(!batch.process());
    }

    void stopDuringTheSecondOfThree()
    {
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("progress 1 1 0\nchild\nstall\n"));
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 3 0\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
        convert::Batch batch;
        Recorder rec(batch);
        batch.start(rows, fixedSettings());
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        QTRY_VERIFY(rec.positions[1].contains(1000));
        QCOMPARE(batch.currentRow(), 1);
        QVERIFY(batch.process());
        const qint64 pid = program->calls().at(1).pid;
        const qint64 child = program->children().at(0);
        batch.stop();
        QVERIFY(!batch.isRunning());  // at once
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 finished", "start 1", "end 1 stopped", "batch stopped"}));
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(pid) && !standin::alive(child), 5000);
        QTest::qWait(100);
        batch.stop();  // nothing runs: nothing happens
        QCOMPARE(rec.batchEnds(), 1);
        QCOMPARE(program->calls().size(), 2);
        QCOMPARE(batch.tally().finished, 1);
        QCOMPARE(batch.tally().stopped, 1);
    }

    void jobsThatCannotStartFailAndTheBatchGoesOn()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("output\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi"), QStringLiteral("d.avi")});
        QFile::remove(rows.sources[1].SourcePath);  // gone after it was listed
        int asked = 0;
        convert::Batch batch;
        Recorder rec(batch);
        batch.start(rows, [&](QString* whyNot) -> std::optional<convert::JobSettings> {
            convert::JobSettings s = settings();
            switch (++asked) {
            case 1: *whyNot = QStringLiteral("Cannot create the output folder /x"); return std::nullopt;
            case 3: s.encoderPath = program->root() + QStringLiteral("missing/register.dat"); break;
            default: break;
            }
            return s;
        });
        FileRows other = files({QStringLiteral("e.avi")});
        QVERIFY(!batch.start(other, fixedSettings()));  // one batch at a time
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"end 0 failed", "end 1 failed", "start 2", "end 2 failed", "start 3",
                                          "end 3 finished", "batch completed"}));
        QCOMPARE(rec.reasons[0], QStringLiteral("Cannot create the output folder /x"));
        QVERIFY(rec.reasons[1].startsWith(QLatin1String("The source file no longer exists: ")));
        QVERIFY2(rec.reasons[2].startsWith(QLatin1String("The converter engine could not be started (")), qPrintable(rec.reasons[2]));
        QCOMPARE(program->calls().size(), 1);
        QCOMPARE(batch.tally().failed, 3);
    }

    void crashesAndExitCodesAreToldAsReasons()
    {
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi"), QStringLiteral("d.avi")});
        program->jobScript(QStringLiteral("a.avi"), QStringLiteral("progress 1 1 0\ncrash\n"));
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("say file:%1: Invalid data found when processing input\\r\\n\n"
                                                                   "say Conversion failed!\\r\\n\nexit 109\n")
                                                        .arg(rows.sources[1].SourcePath));
        program->jobScript(QStringLiteral("c.avi"), QStringLiteral("say \x01\x02 fatal error\x7f in stream\x07\\r\\n\nexit 1\n"));
        program->jobScript(QStringLiteral("d.avi"), QStringLiteral("progress 1 2 0\nsay garbage \x01 more\\r\\n\noutput\nexit 0\n"));
        convert::Batch batch;
        Recorder rec(batch);
        batch.start(rows, fixedSettings());
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.reasons[0], QStringLiteral("The converter engine ended abnormally"));
        QCOMPARE(rec.reasons[1], QStringLiteral("The source could not be read: Invalid data found when processing input"));
        QCOMPARE(rec.reasons[2], QStringLiteral("The conversion failed: fatal error in stream"));
        QVERIFY(!rec.reasons.contains(3));
        QCOMPARE(rec.events.last(), QStringLiteral("batch completed"));
        QCOMPARE(rec.batchEnds(), 1);
        QCOMPARE(batch.tally().failed, 3);
        QCOMPARE(batch.tally().finished, 1);
    }

    void dvdAndFileRowsThroughTheSamePort()
    {
        DvdRows dvdRows;
        for (int i = 0; i < 3; ++i) {
            dvd::TConvertInfo r;
            r.AudioId = QStringLiteral("0x80");
            r.IfoPath = QStringLiteral("/disc/VIDEO_TS/VTS_01_0.IFO");
            r.StartSector = 500 * i;
            r.EndSector = 500 * i + 400;
            r.StartSecond = 5 * i;
            r.EndSecond = 5 * i + 5;
            dvdRows.rows << r;
            dvdRows.sources << Toriginalinfo{QString(), QStringLiteral("720x576"), QStringLiteral("00:00:05"), QString(), QString()};
            dvdRows.captions << QStringLiteral("  Chapter_0%1").arg(i + 1);
            dvdRows.checked << (i == 1);
        }
        // The first time comes late, as a DVD job's does: the bar creeps meanwhile.
        program->jobScript(QStringLiteral("Chapter_02.wmv"),
                           QStringLiteral("sleep 400\nsay frame= 9 time=2.00 bitrate= 1.0\\r\nsleep 100\noutput\n"));
        convert::Batch batch;
        QTimer preRoll;
        preRoll.setInterval(30);
        batch.setPreRollTimer(&preRoll);
        Recorder rec(batch);
        batch.start(dvdRows, fixedSettings());
        QVERIFY(preRoll.isActive());
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"start 1", "end 1 finished", "batch completed"}));
        const intputrec& job = rec.jobs[0];
        QCOMPARE(job.InputPath, QStringLiteral("vts://01*500*900*0x80*0*//disc"));
        QCOMPARE(job.DurationLimitArg, QStringLiteral(" -t 00:00:05"));
        QCOMPARE(job.OutputPath, out + QStringLiteral("/Chapter_02.wmv"));
        QCOMPARE(batch.tally().skipped, 2);
        // Pre-roll positions count up from 1; the first time spreads what is left over the length.
        const QList<int>& p = rec.positions[1];
        const int base = batch.progressBase();
        QVERIFY2(base >= 3, qPrintable(QString::number(base)));
        QCOMPARE(p.mid(0, 3), (QList<int>{1, 2, 3}));
        QVERIFY(p.contains(base + progress::ProgressUnits(2, base, 5)));
        QCOMPARE(p.last(), base);
        QVERIFY(!preRoll.isActive());

        // The same engine takes file rows next, through the same port.
        program->jobScript(QStringLiteral("default"), QStringLiteral("output\n"));
        FileRows fileRows = files({QStringLiteral("f.avi")});
        QVERIFY(batch.start(fileRows, fixedSettings()));
        QVERIFY(!preRoll.isActive());  // file jobs report at once
        QVERIFY(waitIdle(batch));
        QCOMPARE(batch.progressBase(), 0);
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/f.wmv")));

        // Nothing wanted: the batch ends before start() returns, once, without a transcoder.
        dvdRows.checked = {false, false, false};
        Recorder none(batch);
        QVERIFY(batch.start(dvdRows, fixedSettings()));
        QCOMPARE(none.events, QStringList{"batch completed"});
        QVERIFY(!batch.isRunning());
        QCOMPARE(program->calls().size(), 2);
    }

    // What a job needs free: 1 GiB, or twice its estimated size (bitrates over its length) when
    // that is more; a job of unknown size needs the minimum.
    void freeSpaceRule_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("estimate");
        QTest::addColumn<qint64>("needed");
        // Twice the estimate and a 32 MiB margin: a short clip fits a small disk, a film does not.
        const qint64 margin = qint64(32) << 20;
        QTest::newRow("small job") << " -r 25 -b 800000 " << " -ab 128000" << 60 << qint64(6960000) << 2 * 6960000 + margin;
        // 8 Mbit/s + 192 kbit/s for two hours: 7.4 GB, twice that needed.
        QTest::newRow("long job: twice its size") << " -r 25 -b 8000000 " << " -ab 192000" << 7200 << qint64(7372800000)
                                                  << qint64(14745600000) + margin;
        QTest::newRow("fixed target: no bitrate") << "" << "" << 7200 << qint64(0) << margin;
        QTest::newRow("unknown length") << " -b 8000000 " << " -ab 192000" << 0 << qint64(0) << margin;
        // Seven seconds of WAV to MP3 on a 900 MiB disk once needed 1 GiB.
        QTest::newRow("short audio") << "" << " -ab 128000" << 7 << qint64(112000) << 224000 + margin;
    }

    void freeSpaceRule()
    {
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(int, seconds);
        QFETCH(qint64, estimate);
        QFETCH(qint64, needed);
        intputrec job;
        job.VideoRateArg = video;
        job.AudioRateArg = audio;
        job.DurationSec = seconds;
        QCOMPARE(convert::EstimatedBytes(job), estimate);
        convert::FreeSpace space;
        QCOMPARE(space.needed(estimate), needed);
        QCOMPARE(space.margin(), convert::FreeSpace::DefaultMargin);
        space.setReader([&](const QString&) { return std::optional<qint64>(needed); });
        QVERIFY(!space.shortage(QStringLiteral("/out"), estimate));
        space.setReader([&](const QString&) { return std::optional<qint64>(needed - 1); });
        QVERIFY(space.shortage(QStringLiteral("/out"), estimate).value_or(QString()).contains(QLatin1String("/out")));
        space.setReader([](const QString&) { return std::optional<qint64>(); });  // unreadable: no hold
        QVERIFY(!space.shortage(QStringLiteral("/out"), estimate));
    }

    void bytesText()
    {
        QCOMPARE(convert::BytesText(0), QStringLiteral("0 B"));
        QCOMPARE(convert::BytesText(1023), QStringLiteral("1023 B"));
        QCOMPARE(convert::BytesText(18 * 1024 * 1024 + 300 * 1024), QStringLiteral("18.3 MiB"));
        QCOMPARE(convert::BytesText(qint64(1) << 30), QStringLiteral("1.0 GiB"));
        QCOMPARE(convert::BytesText(qint64(500) << 30), QStringLiteral("500 GiB"));
        QVERIFY(convert::FreeBytesOf(out).value_or(0) > 0);  // statvfs on a real folder
        QVERIFY(!convert::FreeBytesOf(out + QStringLiteral("/missing")));
    }

    // Short of space before a job: the batch holds before starting the transcoder; the user's
    // resume starts it all the same, and the next job is checked again. Short while a job runs:
    // the transcoder is stopped where it is until the resume.
    void holdsForWantOfSpace()
    {
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("child\nprogress 1 8 100\noutput\n"));
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 2 0\noutput\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi")});
        qint64 free = 10 << 20;
        QStringList folders;
        convert::Batch batch;
        batch.freeSpace().setReader([&](const QString& folder) {
            folders << folder;
            return std::optional<qint64>(free);
        });
        batch.setSpaceCheckMs(50);
        Recorder rec(batch);
        QStringList holds;
        connect(&batch, &convert::Batch::heldForSpace, this, [&](int row, const QString& why) {
            holds << QStringLiteral("%1 %2").arg(row).arg(why);
        });
        batch.start(rows, fixedSettings());
        QVERIFY(batch.isPaused() && batch.isHeldForSpace());
        QCOMPARE(holds.size(), 1);
        QVERIFY2(holds[0].startsWith(QLatin1String("0 only 10.0 MiB free, ")) && holds[0].endsWith(QLatin1String(" needed in ") + out),
                 qPrintable(holds[0]));
        QCOMPARE(folders.first(), out);
        QTest::qWait(200);
        QVERIFY(rec.events.isEmpty());
        QCOMPARE(program->calls().size(), 0);  // nothing started, nothing written

        batch.resume();  // the user's call, space or not
        QVERIFY(!batch.isHeldForSpace());
        QTRY_COMPARE_WITH_TIMEOUT(holds.size(), 2, 10000);  // the next job is checked again
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 finished"}));
        QVERIFY(holds[1].startsWith(QLatin1String("1 ")));
        // A stop while a job waits for space ends it as stopped, without a transcoder.
        batch.stop();
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 finished", "end 1 stopped", "batch stopped"}));
        QVERIFY(!batch.isPaused() && !batch.isHeldForSpace());
        QTest::qWait(100);
        QCOMPARE(program->calls().size(), 1);

        // Room at the start; the disk fills while b.avi runs.
        free = qint64(2) << 30;
        program->clearCalls();
        rec.events.clear();
        batch.start(rows, fixedSettings());
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        QTRY_VERIFY(!rec.positions[1].isEmpty());
        free = 1 << 20;
        QTRY_COMPARE_WITH_TIMEOUT(holds.size(), 3, 5000);
        QVERIFY(holds[2].startsWith(QLatin1String("1 only 1.0 MiB free")));
        QVERIFY(batch.isPaused() && batch.isHeldForSpace());
        const qint64 pid = program->calls().at(1).pid;
        QTRY_COMPARE(standin::processState(program->children().at(0)), QByteArray("T"));
        QVERIFY(standin::processState(pid) != QByteArray("T"));  // held, never stopped itself
        const qsizetype seen = rec.positions[1].size();
        QTest::qWait(300);
        QVERIFY(rec.positions[1].size() <= seen + 1);
        free = qint64(2) << 30;
        batch.resume();
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 finished", "start 1", "end 1 finished", "batch completed"}));
        QCOMPARE(holds.size(), 3);
    }

    // Held with nobody to resume it: a held batch starts nothing, even with free slots, checks
    // again every few seconds and goes on by itself once there is room. Told not to wait, each
    // job short of space fails with the reason and the batch ends.
    void heldBatchGoesOnWhenSpaceReturns()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("progress 1 2 0\noutput\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
        qint64 free = 1 << 20;
        convert::Batch batch;
        batch.setMaxJobs(2);
        batch.setSpaceWait(convert::SpaceWait::UntilFree);
        batch.setSpaceCheckMs(50);
        batch.freeSpace().setReader([&](const QString&) { return std::optional<qint64>(free); });
        Recorder rec(batch);
        int holds = 0, returns = 0;
        connect(&batch, &convert::Batch::heldForSpace, this, [&] { ++holds; });
        connect(&batch, &convert::Batch::spaceReturned, this, [&] { ++returns; });
        batch.start(rows, fixedSettings());
        QTest::qWait(400);
        QVERIFY(batch.isHeldForSpace());
        QCOMPARE(holds, 1);  // told once, checked many times
        QCOMPARE(rec.events, QStringList{});
        QCOMPARE(program->calls().size(), 0);
        free = qint64(2) << 30;
        QVERIFY(waitIdle(batch));
        QCOMPARE(returns, 1);
        QCOMPARE(rec.events.filter(QStringLiteral(" finished")).size(), 3);
        QCOMPARE(rec.events.last(), QStringLiteral("batch completed"));

        free = 1 << 20;
        program->clearCalls();
        rec.events.clear();
        batch.setSpaceWait(convert::SpaceWait::Never);
        batch.start(rows, fixedSettings());
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"end 0 failed", "end 1 failed", "end 2 failed", "batch completed"}));
        QVERIFY2(rec.reasons[2].startsWith(QLatin1String("Not enough free space: only 1.0 MiB free, ")), qPrintable(rec.reasons[2]));
        QCOMPARE(holds, 1);
        QCOMPARE(program->calls().size(), 0);
    }

    // A transcoder that reports a full disk fails with that said first, and with the space the
    // failed write met when the transcoder tells it (the folder has more once the partial output
    // is gone); else the space there is now.
    void aFullDiskIsTheReason_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("free");
        QTest::newRow("space told") << "say register.dat: cannot write: no space left (1024 bytes free when the write failed)\\n\n"
                                    << "1.0 KiB";
        QTest::newRow("space measured") << "say Conversion failed!\\r\\n\n" << QString();
    }

    void aFullDiskIsTheReason()
    {
        QFETCH(QString, last);
        QFETCH(QString, free);
        program->jobScript(QStringLiteral("default"),
                           QStringLiteral("progress 1 2 0\nsay av_interleaved_write_frame(): No space left \nsay on device\\r\\n\n")
                               + last + QStringLiteral("exit 1\n"));
        FileRows rows = files({QStringLiteral("a.avi")});
        convert::Batch batch;
        Recorder rec(batch);
        batch.start(rows, fixedSettings());
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"start 0", "end 0 failed", "batch completed"}));
        QVERIFY2(rec.reasons[0].startsWith(QStringLiteral("The disk is full: ")), qPrintable(rec.reasons[0]));
        QVERIFY(rec.reasons[0].contains(QStringLiteral(" free in ") + out + QStringLiteral(". The conversion failed")));
        if (!free.isEmpty())
            QVERIFY2(rec.reasons[0].startsWith(QStringLiteral("The disk is full: ") + free + QStringLiteral(" free in ")),
                     qPrintable(rec.reasons[0]));
    }

    // A pause stops the transcoder with the ffmpeg it started, where they are, and holds the
    // queue; resume takes both up again.
    void pauseHoldsTheTranscoderAndTheQueue()
    {
        program->jobScript(QStringLiteral("b.avi"), QStringLiteral("child\nprogress 1 6 100\noutput\n"));
        program->jobScript(QStringLiteral("default"), QStringLiteral("output\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
        QFile::remove(rows.sources[0].SourcePath);  // its job fails at once, from the event loop
        convert::Batch batch;
        Recorder rec(batch);
        batch.start(rows, fixedSettings());
        batch.pause();
        QVERIFY(batch.isPaused());
        QTest::qWait(200);
        QCOMPARE(rec.events, QStringList{"end 0 failed"});  // the next job waits
        batch.resume();
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        QTRY_VERIFY(!rec.positions[1].isEmpty());
        const qint64 pid = program->calls().at(0).pid;
        const qint64 child = program->children().at(0);
        batch.pause();
        QTRY_COMPARE(standin::processState(child), QByteArray("T"));
        QVERIFY(standin::processState(pid) != QByteArray("T"));
        const qsizetype seen = rec.positions[1].size();
        QTest::qWait(400);
        QVERIFY(rec.positions[1].size() <= seen + 1);  // at most a line written before the pause
        batch.resume();
        QVERIFY(waitIdle(batch));
        QCOMPARE(rec.events, (QStringList{"end 0 failed", "start 1", "end 1 finished", "start 2", "end 2 finished",
                                          "batch completed"}));
        QVERIFY(rec.positions[1].contains(6000));

        // Stopping a paused batch ends its transcoder all the same.
        program->clearCalls();
        program->jobScript(QStringLiteral("default"), QStringLiteral("child\nstall\n"));
        batch.start(rows, fixedSettings());
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 1, 10000);
        const qint64 stalled = program->calls().at(0).pid;
        const qint64 stalledChild = program->children().at(0);
        batch.pause();
        batch.stop();
        QVERIFY(!batch.isPaused());
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(stalled) && !standin::alive(stalledChild), 5000);
    }

    // Two at once over rows whose outputs would share a name: a third job starts only as a slot
    // frees, the running jobs' names count as taken before their files exist, and the batch ends
    // once, after the last job. A job that fails at once frees its slot too.
    void severalJobsAtOnce()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("sleep 150\nprogress 1 2 50\noutput\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("a.mpg"), QStringLiteral("gone.avi"),
                               QStringLiteral("a.mov"), QStringLiteral("b.avi")});
        QFile::remove(rows.sources[2].SourcePath);
        convert::Batch batch;
        batch.setMaxJobs(2);
        Recorder rec(batch);
        int running = 0, most = 0;
        QMap<int, QList<qint64>> times;
        connect(&batch, &convert::Batch::jobStarted, this, [&] { most = std::max(most, ++running); });
        connect(&batch, &convert::Batch::jobEnded, this, [&] { --running; });
        connect(&batch, &convert::Batch::jobTimed, this, [&](int row, qint64 s) { times[row] << s; });
        batch.start(rows, fixedSettings());
        QCOMPARE(rec.events, (QStringList{"start 0", "start 1"}));
        QCOMPARE(batch.runningRows(), (QList<int>{0, 1}));
        QVERIFY(waitIdle(batch));
        QCOMPARE(most, 2);
        QCOMPARE(rec.batchEnds(), 1);
        QCOMPARE(rec.events.last(), QStringLiteral("batch completed"));
        QCOMPARE(rec.events.filter(QStringLiteral(" finished")).size(), 4);
        QCOMPARE(rec.events.filter(QStringLiteral("end 2 failed")).size(), 1);
        QStringList outputs;
        for (const standin::Call& c : program->calls())
            outputs << QFileInfo(c.args.last()).fileName();
        outputs.sort();
        QCOMPARE(outputs, (QStringList{"a.wmv", "a_1.wmv", "a_2.wmv", "b.wmv"}));
        QCOMPARE(times[4], (QList<qint64>{1, 2}));
        QCOMPARE(batch.tally().finished, 4);
        QCOMPARE(batch.tally().failed, 1);
    }

    // A stop or a pause acts on every running job: each transcoder and the ffmpeg it started are
    // held, then ended; each job ends as stopped and nothing more starts.
    void stopAndPauseReachEveryRunningJob()
    {
        program->jobScript(QStringLiteral("default"), QStringLiteral("child\nprogress 1 1 0\nstall\n"));
        FileRows rows = files({QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi"),
                               QStringLiteral("d.avi")});
        convert::Batch batch;
        batch.setMaxJobs(3);
        Recorder rec(batch);
        batch.start(rows, fixedSettings());
        QTRY_COMPARE_WITH_TIMEOUT(program->children().size(), 3, 10000);
        QTRY_VERIFY(rec.positions[0].contains(1000) && rec.positions[2].contains(1000));
        QList<qint64> pids = program->children();
        for (const standin::Call& c : program->calls())
            pids << c.pid;
        QCOMPARE(pids.size(), 6);
        batch.pause();
        for (const qint64 pid : pids.mid(0, 3))
            QTRY_COMPARE(standin::processState(pid), QByteArray("T"));
        for (const qint64 pid : pids.mid(3))
            QVERIFY(standin::processState(pid) != QByteArray("T"));
        batch.resume();
        for (const qint64 pid : pids)
            QTRY_VERIFY(standin::processState(pid) != QByteArray("T"));
        batch.stop();
        QVERIFY(!batch.isRunning());
        QCOMPARE(rec.events, (QStringList{"start 0", "start 1", "start 2", "end 0 stopped", "end 1 stopped",
                                          "end 2 stopped", "batch stopped"}));
        for (const qint64 pid : pids)
            QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(pid), 5000);
        QTest::qWait(100);
        QCOMPARE(program->calls().size(), 3);
        QCOMPARE(batch.tally().stopped, 3);
        QCOMPARE(batch.currentRow(), -1);
    }
};

VC_CORE_TEST_MAIN(TestBatch)
#include "tst_batch.moc"
