// Rows converting side by side in the real window under Xvfb, with the real register.dat and
// ffmpeg: with 2 at once, two rows show their own percentage at the same time, both transcoders
// run below the window's priority (their nice value read from /proc), Pause stops both ffmpegs
// (state T) and Resume lets them go on, every output is a whole file; a Stop ends both
// jobs with nothing partial left and no process. A failed row converts again on "Retry Failed"
// without being added again, and its row menu opens the folder its file went to.
#include "app/Tfm_main.h"
#include "ui/convert/ConversionController.h"
#include "tests/convert/StandInProgram.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/skin/SkinHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

bool programBuilt()
{
    return QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()
           && QFileInfo::exists(ProgramDir + QStringLiteral("profiles.pop"))
           && QFileInfo::exists(ProgramDir + QStringLiteral("skn.skn"));
}

// The I/O scheduling class of a process, as ionice reads it.
QString ioClassOf(qint64 pid)
{
    QProcess p;
    p.start(QStringLiteral("ionice"), {QStringLiteral("-p"), QString::number(pid)});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

struct Converter {
    ScriptedPrompt prompt;
    Tfm_main w;

    Converter(const QStringList& files, const QString& out) : w(QStringLiteral("Video Converter"), ProgramDir, files, &prompt)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return;
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), int(files.size()), 30000);
        w.state().ProfileId = 7;
        w.context().profiles->SelectProfile(7);
        w.form().ed_output->setText(out);
        Q_EMIT w.form().ed_output->editingFinished();
    }
    QString status(int row) { return w.form().lv->topLevelItem(row)->text(lvcol::Status); }
    int percentRows()
    {
        int n = 0;
        for (int i = 0; i < w.form().lv->topLevelItemCount(); ++i)
            n += status(i).endsWith(u'%') ? 1 : 0;
        return n;
    }
    void click(const QString& object)
    {
        QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, w.skin().objectRect(object).center());
    }
};

} // namespace

class TestSideBySide : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!programBuilt())
            QSKIP("register.dat, profiles.pop or skn.skn is not built");
        if (Tfm_set::MaxJobsAtOnce() < 2)
            QSKIP("one processor: the Settings dialog offers one file at a time");
    }

    void twoAtOnce()
    {
        QTemporaryDir dir;
        QStringList clips;
        for (int i = 1; i <= 4; ++i) {
            clips.append(dir.path() + QStringLiteral("/clip %1.avi").arg(i));
            QVERIFY(fixtures::makeClip(clips.last(), 30.0, QStringLiteral("640x480")));
        }
        const QString out = dir.path() + QStringLiteral("/out");
        Converter c(clips, out);
        Tfm_main& w = c.w;

        // The Settings dialog takes the number, and the settings file keeps it.
        Tfm_set& set = static_cast<Dialogs*>(w.context().dialogs)->setDialog();
        QTimer::singleShot(0, &set, [&] {
            QCOMPARE(set.se_jobs->value(), 1);
            QCOMPARE(set.se_jobs->maximum(), Tfm_set::MaxJobsAtOnce());
            QCOMPARE(set.lbl_jobs->text(), QStringLiteral("Convert at the same time:"));
            QVERIFY(fixtures::shoot(set, QStringLiteral("settings-jobs.png")));
            set.se_jobs->setValue(2);
            set.Button1->click();
        });
        w.commands().run(QStringLiteral("settings"));
        QCOMPARE(w.state().JobsAtOnce, 2);

        c.click(QStringLiteral("converter"));
        QTRY_VERIFY_WITH_TIMEOUT(c.percentRows() == 2 && w.conversion().batch().runningPids().size() == 2, 60000);
        QVERIFY(fixtures::shoot(w, QStringLiteral("two-at-once.png")));
        const QList<qint64> pids = w.conversion().batch().runningPids();
        QList<qint64> ffmpegs;
        for (const qint64 pid : pids) {
            QCOMPARE(standin::niceValue(pid), 10);
            QVERIFY2(ioClassOf(pid).startsWith(QLatin1String("idle")), qPrintable(ioClassOf(pid)));
            QTRY_COMPARE(standin::childrenOf(pid).size(), 1);
            QCOMPARE(standin::niceValue(standin::childrenOf(pid)[0]), 10);  // its ffmpeg too
            ffmpegs.append(standin::childrenOf(pid)[0]);
        }
        QCOMPARE(standin::niceValue(QCoreApplication::applicationPid()), 0);

        // Pause holds both jobs: each ffmpeg stopped, each transcoder waiting but never stopped
        // (so it still ends with the window); Resume lets both go on.
        c.click(QStringLiteral("pauseconverter"));
        for (const qint64 pid : ffmpegs)
            QTRY_COMPARE(standin::processState(pid), QByteArray("T"));
        for (const qint64 pid : pids)
            QVERIFY(standin::processState(pid) != "T");
        const int bar = w.form().ProgressBar1->value();
        QTest::qWait(800);
        QCOMPARE(w.form().ProgressBar1->value(), bar);
        c.click(QStringLiteral("pauseconverter"));
        for (const qint64 pid : ffmpegs)
            QTRY_VERIFY(standin::processState(pid) != "T");

        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 300000);
        QCOMPARE(w.skin().objectText(QStringLiteral("hint")), QStringLiteral("4 converted, 0 failed, 0 stopped"));
        QStringList outputs = QDir(out).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(outputs, QStringList({"clip 1.wmv", "clip 2.wmv", "clip 3.wmv", "clip 4.wmv"}));
        for (const QString& o : outputs) {
            const double seconds = fixtures::probe(out + u'/' + o, QStringLiteral("format=duration")).toDouble();
            QVERIFY2(seconds > 29.0 && seconds < 31.0, qPrintable(o + u' ' + QString::number(seconds)));
        }

        // Again, stopped while two run: both end, nothing partial, no process left.
        c.click(QStringLiteral("converter"));
        QTRY_VERIFY_WITH_TIMEOUT(w.conversion().batch().runningPids().size() == 2 && c.percentRows() == 2, 60000);
        const QList<qint64> running = w.conversion().batch().runningPids();
        c.click(QStringLiteral("stopconverter"));
        QVERIFY(!w.state().IsConverting);
        QCOMPARE(c.status(0), QStringLiteral("Stop"));
        QCOMPARE(c.status(1), QStringLiteral("Stop"));
        for (const qint64 pid : running)
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) || standin::processState(pid) == "Z", 10000);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), outputs);
    }

    // A source taken away after it was added fails; put back, "Retry Failed" converts it alone.
    void retryFailed()
    {
        QTemporaryDir dir;
        const QString a = dir.path() + QStringLiteral("/a.avi"), b = dir.path() + QStringLiteral("/b.avi");
        QVERIFY(fixtures::makeClip(a, 2.0));
        QVERIFY(fixtures::makeClip(b, 2.0));
        const QString out = dir.path() + QStringLiteral("/out");
        Converter c({a, b}, out);
        Tfm_main& w = c.w;
        QVERIFY(QFile::rename(b, b + QStringLiteral(".away")));
        c.click(QStringLiteral("converter"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(c.status(0), QStringLiteral("Finish"));
        QCOMPARE(c.status(1), QStringLiteral("Failed"));

        QVERIFY(QFile::rename(b + QStringLiteral(".away"), b));
        QMenu* file = w.commands().menu(QStringLiteral("pop_file"));
        QAction* retry = nullptr;
        for (QAction* action : file->actions())
            if (action->text() == QLatin1String("Retry Failed"))
                retry = action;
        QVERIFY(retry);
        retry->trigger();
        QVERIFY(w.state().IsConverting);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(c.status(0), QStringLiteral("Finish"));
        QCOMPARE(c.status(1), QStringLiteral("Finish"));
        QCOMPARE(w.skin().objectText(QStringLiteral("hint")), QStringLiteral("1 converted, 0 failed, 0 stopped"));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"a.wmv", "b.wmv"}));

        // Nothing failed any more: "Retry Failed" does nothing.
        retry->trigger();
        QVERIFY(!w.state().IsConverting);
        QVERIFY(c.prompt.messages.isEmpty());

        // The row menu: a row's Retry converts it again, under a new name; its folder opens.
        QMenu* rowMenu = w.commands().rowMenu(0);
        QStringList items;
        for (QAction* action : rowMenu->actions())
            items.append(action->text());
        QCOMPARE(items, QStringList({"Retry", "Remove", "Open Output Folder"}));
        QVERIFY(w.form().lv->topLevelItem(0)->isSelected() && !w.form().lv->topLevelItem(1)->isSelected());
        rowMenu->actions()[0]->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"a.wmv", "a_1.wmv", "b.wmv"}));
        w.commands().rowMenu(0)->actions()[2]->trigger();
        QFile log(vctest::shellLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).endsWith("open-folder\t" + out + "\n"));
    }
};

VC_TEST_MAIN(TestSideBySide)
#include "tst_side_by_side_xvfb.moc"
