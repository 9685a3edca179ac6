// Pausing, the end of a batch, drops and a full disk in the real window under Xvfb, with the real
// register.dat and ffmpeg: the transcoder and its ffmpeg stopped (state T) while paused, the
// guards of a conversion while paused, a stop while paused leaving no process and no file, the
// batch's sum in the hint line and as a recorded notification, a failed row's colour plain and
// selected, files and folders dropped in order (and DVD folders and IFO files in the DVD
// edition), and the hold on a small file system. Screenshots go to build/screenshots/.
#include "app/Tfm_main.h"
#include "ui/convert/ConversionController.h"
#include "ui/convert/FailedRows.h"
#include "face/Theme.h"
#include "tests/convert/StandInProgram.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/Commands.h"
#include "ui/ListDrops.h"
#include "ui/skin/SkinHost.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

bool programBuilt()
{
    return QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()
           && QFileInfo::exists(ProgramDir + QStringLiteral("profiles.pop"))
           && QFileInfo::exists(ProgramDir + QStringLiteral("skn.skn"));
}

QStringList captions(const QTreeWidget* lv)
{
    QStringList c;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        c.append(lv->topLevelItem(i)->text(lvcol::Name));
    return c;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

QStringList shellLog()
{
    QFile f(vctest::shellLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A drag of `urls` over the window at `at`, and its drop there; whether the window took it.
bool dragAndDrop(QWidget& window, const QList<QUrl>& urls, QPoint at)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

QUrl local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// The main window on the files, profile 7 (".wmv"), converting into `out`.
struct Converter {
    ScriptedPrompt prompt;
    Tfm_main w;

    Converter(const QStringList& files, const QString& out, const QString& edition = QStringLiteral("Video Converter"))
        : w(edition, ProgramDir, files, &prompt)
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
    QString hint() { return w.skin().objectText(QStringLiteral("hint")); }
    void click(const QString& object)
    {
        QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, w.skin().objectRect(object).center());
    }
};

} // namespace

class TestBatchWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!programBuilt())
            QSKIP("register.dat, profiles.pop or skn.skn is not built");
    }

    // Pause holds the transcoder and its ffmpeg; the paused batch refuses what a converting one
    // refuses; Ctrl+P resumes; a stop while paused leaves no process and no file.
    void pauseResumeAndStop()
    {
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/long take.avi");
        QVERIFY(fixtures::makeClip(clip, 120.0, QStringLiteral("640x480")));
        const QString out = dir.path() + QStringLiteral("/out");
        Converter c({clip}, out);
        Tfm_main& w = c.w;
        w.form().lv->setCurrentItem(w.form().lv->topLevelItem(0));

        c.click(QStringLiteral("pauseconverter"));  // nothing converts: nothing happens
        QVERIFY(!w.state().ConversionPaused);
        QVERIFY(c.prompt.messages.isEmpty());

        c.click(QStringLiteral("converter"));
        QCOMPARE(w.form().ProgressBar1->format(), QStringLiteral("Remaining: estimating"));
        QTRY_VERIFY_WITH_TIMEOUT(c.status(0).endsWith(u'%') && w.form().ProgressBar1->value() > 0, 60000);
        c.click(QStringLiteral("pauseconverter"));
        QVERIFY(w.state().ConversionPaused);
        QVERIFY(w.state().IsConverting);
        QVERIFY(w.skin().isObjectToggled(QStringLiteral("pauseconverter")));
        const qint64 pid = w.conversion().batch().process()->processId();
        const QList<qint64> ffmpeg = standin::childrenOf(pid);
        QCOMPARE(ffmpeg.size(), 1);
        QTRY_COMPARE(standin::processState(ffmpeg[0]), QByteArray("T"));
        QVERIFY(standin::processState(pid) != QByteArray("T"));  // holds its ffmpeg, never stopped itself
        QTest::qWait(300);  // a line written just before the pause may still come in
        const int bar = w.form().ProgressBar1->value();
        const QString paused = c.status(0);
        QVERIFY2(paused.startsWith(QLatin1String("Paused ")) && paused.endsWith(u'%'), qPrintable(paused));
        QTest::qWait(800);
        QCOMPARE(w.form().ProgressBar1->value(), bar);  // the bar holds still
        QCOMPARE(c.status(0), paused);
        QMenu* file = w.commands().menu(QStringLiteral("pop_file"));
        Q_EMIT file->aboutToShow();
        QStringList items;
        for (QAction* a : file->actions())
            items.append(a->text());
        QVERIFY2(items.contains(QStringLiteral("Resume")) && !items.contains(QStringLiteral("Pause")), qPrintable(items.join(u',')));
        QVERIFY(fixtures::shoot(w, QStringLiteral("batch-paused.png")));

        // Paused is converting for every guard, with the same messages.
        for (const char* command : {"openfiles", "openfolder", "remove", "clear", "profiles", "converter", "play"}) {
            c.prompt.messages.clear();
            w.commands().run(QLatin1String(command));
            QCOMPARE(c.prompt.texts(), QStringList{refusal::StopConvert});
        }
        c.prompt.messages.clear();
        w.ChangeDirection(w.state().SingleFormatMode ? 1 : 0);
        QCOMPARE(c.prompt.texts(), QStringList{refusal::StopConvert});
        c.prompt.messages.clear();
        QVERIFY(!w.close());
        QCOMPARE(c.prompt.texts(), QStringList{refusal::StopConverting});
        c.prompt.messages.clear();
        QVERIFY(dragAndDrop(w, {local(clip)}, w.form().lv->geometry().center()));
        QTRY_COMPARE(c.prompt.texts(), QStringList{refusal::StopConvert});
        QCOMPARE(w.form().lv->topLevelItemCount(), 1);
        QCOMPARE(standin::processState(ffmpeg[0]), QByteArray("T"));

        // Ctrl+P resumes.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!w.state().ConversionPaused);
        QVERIFY(!w.skin().isObjectToggled(QStringLiteral("pauseconverter")));
        QTRY_VERIFY(standin::processState(pid) != "T" && standin::processState(ffmpeg[0]) != "T");
        QTRY_VERIFY(!c.status(0).startsWith(QLatin1String("Paused")) && c.status(0).endsWith(u'%'));
        QTRY_VERIFY(w.form().ProgressBar1->value() > bar);
        // The bar tells the batch's remaining time once there is a rate to go by.
        QTRY_VERIFY_WITH_TIMEOUT(w.form().ProgressBar1->format().startsWith(QLatin1String("Remaining about "))
                                     && w.form().ProgressBar1->format().endsWith(QLatin1String(" (1 of 1)")),
                                 30000);

        // Stop while paused; paused, the remaining time stands still.
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(w.state().ConversionPaused);
        QTRY_COMPARE(standin::processState(ffmpeg[0]), QByteArray("T"));
        QTest::qWait(300);
        const QString remaining = w.form().ProgressBar1->format();
        QTest::qWait(1500);
        QCOMPARE(w.form().ProgressBar1->format(), remaining);
        c.click(QStringLiteral("stopconverter"));
        QVERIFY(!w.state().IsConverting);
        QVERIFY(!w.state().ConversionPaused);
        QVERIFY(!w.skin().isObjectToggled(QStringLiteral("pauseconverter")));
        QTRY_VERIFY_WITH_TIMEOUT(!standin::alive(pid) && !standin::alive(ffmpeg[0]), 10000);
        QCOMPARE(filesIn(out), QStringList());
        QCOMPARE(c.status(0), ConversionController::StatusStop);
        QCOMPARE(c.hint(), QStringLiteral("0 converted, 0 failed, 1 stopped"));
    }

    // The end of a batch: its sum in the hint line, a notification when the window is not the
    // active one (recorded here), a failed row in its own colour with its reason.
    void aVisibleEnd()
    {
        QTemporaryDir dir;
        const QStringList files{dir.path() + QStringLiteral("/birthday.avi"), dir.path() + QStringLiteral("/damaged.mpg"),
                                dir.path() + QStringLiteral("/garden.mkv")};
        QVERIFY(fixtures::makeClip(files[0], 2.0));
        QVERIFY(fixtures::makeClip(files[1], 2.0));
        QVERIFY(fixtures::makeClip(files[2], 2.0));
        Converter c(files, dir.path() + QStringLiteral("/out"));
        Tfm_main& w = c.w;
        QFile damaged(files[1]);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(2048, '\x55'));
        damaged.close();

        QWidget other;  // another window has the focus
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!w.isActiveWindow());
        const qsizetype logged = shellLog().size();
        w.context().conversion->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 120000);
        QCOMPARE(c.hint(), QStringLiteral("2 converted, 1 failed, 0 stopped"));
        QCOMPARE(shellLog().mid(logged), QStringList{QStringLiteral("notify\tVideo Converter\t2 converted, 1 failed, 0 stopped")});

        QTreeWidget* lv = w.form().lv;
        QTreeWidgetItem* failed = lv->topLevelItem(1);
        QCOMPARE(c.status(1), ConversionController::StatusFailed);
        const QString reason = QStringLiteral("The source could not be read: Invalid data found when processing input");
        for (int col : {lvcol::Name, lvcol::Status}) {
            QCOMPARE(failed->toolTip(col), reason);
            QCOMPARE(failed->data(col, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Failed: ") + reason);
        }
        QVERIFY(lv->topLevelItem(0)->data(0, Qt::AccessibleDescriptionRole).isNull());

        // The colour: a spot of each row's Status cell right of its text, plain and selected.
        auto ground = [&](int row) {
            const QImage shot = lv->viewport()->grab().toImage();
            const QRect r = lv->visualItemRect(lv->topLevelItem(row));
            const int x = lv->header()->sectionViewportPosition(lvcol::Status) + lv->header()->sectionSize(lvcol::Status) - 4;
            return QColor(shot.pixel(x * shot.devicePixelRatio(), r.center().y() * shot.devicePixelRatio()));
        };
        lv->clearSelection();
        lv->setCurrentItem(lv->topLevelItem(2));
        QTest::qWait(50);
        QVERIFY(fixtures::shoot(w, QStringLiteral("failed-row.png")));
        QCOMPARE(ground(1), theme::FailedRow);
        const QColor selectedPlain = ground(2);
        lv->setCurrentItem(failed);
        QTest::qWait(50);
        QVERIFY(fixtures::shoot(w, QStringLiteral("failed-row-selected.png")));
        QCOMPARE(ground(1), theme::FailedSelected);
        QVERIFY(ground(1) != selectedPlain);
        QVERIFY(ground(0) != theme::FailedRow && ground(2) != theme::FailedRow);

        // Converted again with the window active: the sum, no notification; the row that now
        // converts loses its failed look.
        QFile::remove(files[1]);
        QVERIFY(fixtures::makeClip(files[1], 2.0));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.context().conversion->StartConversion();
        QVERIFY(!c.hint().contains(QLatin1String("converted")));  // the last sum goes
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 120000);
        QCOMPARE(c.hint(), QStringLiteral("3 converted, 0 failed, 0 stopped"));
        QCOMPARE(shellLog().size(), logged + 1);
        QVERIFY(failed->data(0, FailedRows::FailedRole).isNull());
        QCOMPARE(failed->toolTip(lvcol::Name), QString());
    }

    // Files and folders dropped on the list are added in the dropped order, the folder's files
    // where it was dropped; web addresses are left out with one message; nothing is taken on
    // the rest of the face, nor during a conversion or a preview.
    void dropsOnTheList()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/folder");
        QDir().mkpath(folder);
        for (const QString& name : {QStringLiteral("/b.avi"), QStringLiteral("/a.avi"), QStringLiteral("/folder/d.avi"),
                                    QStringLiteral("/folder/c.avi")})
            QVERIFY(fixtures::makeClip(dir.path() + name, 1.0));
        Converter c({}, dir.path() + QStringLiteral("/out"));
        Tfm_main& w = c.w;
        QVERIFY(!w.form().lv->isVisible());  // the empty list's place takes drops all the same
        const QPoint onList = w.form().lv->geometry().center();

        QVERIFY(!dragAndDrop(w, {local(dir.path() + QStringLiteral("/a.avi"))}, QPoint(700, 20)));
        QVERIFY(dragAndDrop(w, {local(dir.path() + QStringLiteral("/b.avi")), QUrl(QStringLiteral("https://example.com/x.avi")),
                                local(folder), QUrl(QStringLiteral("ftp://example.com/y.avi")),
                                local(dir.path() + QStringLiteral("/a.avi"))},
                            onList));
        QTRY_COMPARE_WITH_TIMEOUT(captions(w.form().lv), (QStringList{"b", "c", "d", "a"}), 30000);
        QCOMPARE(c.prompt.texts(), QStringList{ListDrops::NotLocal});

        for (auto [flag, message] : {std::pair{&AppState::IsConverting, refusal::StopConvert},
                                     std::pair{&AppState::IsPlaying, refusal::StopPlay}}) {
            c.prompt.messages.clear();
            w.state().*flag = true;
            w.drops().drop({local(dir.path() + QStringLiteral("/a.avi"))});
            w.state().*flag = false;
            QCOMPARE(c.prompt.texts(), QStringList{message});
            QCOMPARE(w.form().lv->topLevelItemCount(), 4);
        }
    }

    // The DVD edition opens a dropped disc folder, or its VIDEO_TS, as "Add DVD" does, and
    // dropped IFO files as "Add IFO" does.
    void dropsInTheDvdEdition()
    {
        const QString disc = QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
        if (!QFileInfo::exists(disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO")))
            QSKIP("the DVD fixture is not made");
        QTemporaryDir dir;
        Converter c({}, dir.path(), QStringLiteral("DVD Ripper"));
        Tfm_main& w = c.w;
        const QPoint onList = w.form().lv->geometry().center();
        QVERIFY(dragAndDrop(w, {local(disc)}, onList));
        QTRY_VERIFY_WITH_TIMEOUT(w.form().lv->topLevelItemCount() > 0, 30000);
        const QStringList whole = captions(w.form().lv);
        w.form().lv->clear();
        QVERIFY(dragAndDrop(w, {local(disc + QStringLiteral("/VIDEO_TS"))}, onList));
        QTRY_COMPARE_WITH_TIMEOUT(captions(w.form().lv), whole, 30000);
        w.form().lv->clear();
        QVERIFY(dragAndDrop(w, {local(disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"))}, onList));
        QTRY_VERIFY_WITH_TIMEOUT(w.form().lv->topLevelItemCount() > 0, 30000);
        QVERIFY(w.form().lv->topLevelItemCount() <= whole.size());
        QVERIFY(c.prompt.messages.isEmpty());
    }

    // Short of space on the output's file system the batch holds before the job and says why in
    // the hint line; freed, the resume converts. Resumed without room, the job fails for want
    // of space and leaves nothing behind.
    void aFullDisk()
    {
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/clip.avi");
        QVERIFY(fixtures::makeClip(clip, 20.0, QStringLiteral("640x480")));
        // A little over 1 GiB, less than that free once 10 MiB are written (tmpfs takes memory
        // only for what is written).
        const QString roomy = dir.path() + QStringLiteral("/roomy");
        fixtures::FullDisk disk(roomy, "1034m");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        {
            QFile filler(roomy + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 16; ++i)
                QVERIFY(filler.write(block) == block.size());
        }
        Converter c({clip}, roomy);
        Tfm_main& w = c.w;
        w.context().conversion->StartConversion();
        QVERIFY(w.state().ConversionPaused);
        QVERIFY(w.skin().isObjectToggled(QStringLiteral("pauseconverter")));
        QVERIFY2(c.hint().startsWith(QStringLiteral("Paused for disk space (free some, then click Resume): only "))
                     && c.hint().endsWith(QStringLiteral(" free, 1.0 GiB needed in ") + roomy),
                 qPrintable(c.hint()));
        QCOMPARE(c.status(0), ConversionController::StatusPaused);
        QTest::qWait(300);
        QCOMPARE(filesIn(roomy), QStringList{"filler"});
        QVERIFY(fixtures::shoot(w, QStringLiteral("batch-held-for-space.png")));
        QVERIFY(QFile::remove(roomy + QStringLiteral("/filler")));
        c.click(QStringLiteral("pauseconverter"));
        QVERIFY(!w.state().ConversionPaused);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(c.status(0), ConversionController::StatusFinish);
        QCOMPARE(filesIn(roomy), QStringList{"clip.wmv"});

        const QString tiny = dir.path() + QStringLiteral("/tiny");
        fixtures::FullDisk small(tiny, "256k");
        QVERIFY(small.mounted());
        w.form().ed_output->setText(tiny);
        Q_EMIT w.form().ed_output->editingFinished();
        w.context().conversion->StartConversion();
        QVERIFY(w.state().ConversionPaused);
        c.click(QStringLiteral("pauseconverter"));  // resumed without room
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(c.status(0), ConversionController::StatusFailed);
        const QString why = w.form().lv->topLevelItem(0)->toolTip(lvcol::Status);
        QVERIFY2(why.startsWith(QStringLiteral("The disk is full: ")) && why.contains(tiny), qPrintable(why));
        QCOMPARE(filesIn(tiny), QStringList());
        QCOMPARE(c.hint(), QStringLiteral("0 converted, 1 failed, 0 stopped"));
    }
};

VC_TEST_MAIN(TestBatchWindow)
#include "tst_batch_window_xvfb.moc"
