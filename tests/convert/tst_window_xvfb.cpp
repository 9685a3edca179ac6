// The job list and a running batch in the real window under Xvfb, with the real register.dat:
// screenshots of the list while a job runs and after the batch (one row failed, its tooltip
// saying why) go to build/screenshots/ for a look.
#include "app/Tfm_main.h"
#include "ui/skin/SkinHost.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

} // namespace

class TestConvertWindow : public QObject {
    Q_OBJECT
private slots:
    void batchInTheWindow()
    {
        if (!QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()
            || !QFileInfo::exists(ProgramDir + QStringLiteral("profiles.pop")))
            QSKIP("register.dat or profiles.pop is not built");
        QTemporaryDir dir;
        const QStringList files{dir.path() + QStringLiteral("/holiday by the sea.avi"),
                                dir.path() + QStringLiteral("/concert 'live' (2).mkv"),
                                dir.path() + QStringLiteral("/damaged.mpg")};
        QVERIFY(fixtures::makeClip(files[0], 2.0, QStringLiteral("640x480")));
        QVERIFY(fixtures::makeClip(files[1], 20.0, QStringLiteral("640x480")));
        QVERIFY(fixtures::makeClip(files[2], 2.0));

        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, files, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 3, 30000);  // the start paths
        w.state().ProfileId = 7;
        w.context().profiles->SelectProfile(7);
        QFile damaged(files[2]);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(2048, '\x55'));
        damaged.close();
        w.form().ed_output->setText(dir.path() + QStringLiteral("/out"));

        w.context().conversion->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(w.form().lv->topLevelItem(1)->text(lvcol::Status).endsWith(u'%')
                                     && w.form().ProgressBar1->value() > 1500,
                                 60000);
        QVERIFY(w.form().ProgressBar1->isVisible());
        QVERIFY(fixtures::shoot(w, QStringLiteral("convert-running.png")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 120000);
        QCOMPARE(w.form().lv->topLevelItem(0)->text(lvcol::Status), QStringLiteral("Finish"));
        QCOMPARE(w.form().lv->topLevelItem(1)->text(lvcol::Status), QStringLiteral("Finish"));
        QCOMPARE(w.form().lv->topLevelItem(2)->text(lvcol::Status), QStringLiteral("Failed"));
        QVERIFY(!w.form().ProgressBar1->isVisible());
        w.form().lv->setCurrentItem(w.form().lv->topLevelItem(2));
        QTest::qWait(100);
        QVERIFY(fixtures::shoot(w, QStringLiteral("convert-finished.png")));

        // The failed row says why: the reason its exit code stands for, then the transcoder's
        // last error line, without the path.
        QTreeWidgetItem* failed = w.form().lv->topLevelItem(2);
        QCOMPARE(failed->toolTip(lvcol::Status),
                 QStringLiteral("The source could not be read: Invalid data found when processing input"));
        QTreeWidget* lv = w.form().lv;
        const QPoint at = lv->viewport()->mapToGlobal(
            QPoint(lv->header()->sectionPosition(lvcol::Status) + 10, lv->visualItemRect(failed).center().y()));
        QToolTip::showText(at, failed->toolTip(lvcol::Status), lv);
        QTRY_VERIFY(QToolTip::isVisible());
        QTest::qWait(200);
        QVERIFY(w.screen()->grabWindow(0, w.x(), w.y(), w.width() + 300, w.height())
                    .save(QStringLiteral(VC_BINARY_DIR "/screenshots/convert-failed-tooltip.png")));
    }

    // The batch's state stays and is told: a paused bar says so, the end summary outlives the
    // pointer crossing a button, and a new batch starts its rows afresh.
    void batchStateStays()
    {
        if (!QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()
            || !QFileInfo::exists(ProgramDir + QStringLiteral("profiles.pop")))
            QSKIP("register.dat or profiles.pop is not built");
        QTemporaryDir dir;
        const QStringList files{dir.path() + QStringLiteral("/short.avi"), dir.path() + QStringLiteral("/long.avi")};
        QVERIFY(fixtures::makeClip(files[0], 2.0, QStringLiteral("640x480")));
        QVERIFY(fixtures::makeClip(files[1], 60.0, QStringLiteral("640x480")));
        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, files, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 2, 30000);
        w.form().ed_output->setText(dir.path() + QStringLiteral("/out"));
        QProgressBar* bar = w.form().ProgressBar1;
        QTreeWidget* lv = w.form().lv;

        // Paused while the long row runs: "Paused" in the bar's text, colour and value text.
        w.context().conversion->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(lv->topLevelItem(1)->text(lvcol::Status).endsWith(u'%'), 60000);
        w.context().conversion->TogglePauseConversion();
        QCOMPARE(bar->format(), QStringLiteral("Paused (2 of 2)"));
        QVERIFY(bar->property("paused").toBool());
        QCOMPARE(bar->accessibleName(), QStringLiteral("Conversion Progress"));
        QVERIFY2(bar->accessibleDescription().endsWith(QStringLiteral("%, Paused (2 of 2)")), qPrintable(bar->accessibleDescription()));
        QVERIFY(w.skin().isObjectToggled(QStringLiteral("pauseconverter")));
        QCOMPARE(w.skin().keyOf(QStringLiteral("pauseconverter"))->accessibleName(), QStringLiteral("Resume"));
        QTest::qWait(200);
        QVERIFY(fixtures::shoot(w, QStringLiteral("convert-paused.png")));
        w.context().conversion->TogglePauseConversion();
        QVERIFY(!bar->property("paused").toBool());
        QVERIFY(bar->format().startsWith(QStringLiteral("Remaining")));
        QCOMPARE(w.skin().keyOf(QStringLiteral("pauseconverter"))->accessibleName(), QStringLiteral("Pause"));
        w.context().conversion->StopConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 30000);
        QCOMPARE(lv->topLevelItem(0)->text(lvcol::Status), QStringLiteral("Finish"));
        QCOMPARE(lv->topLevelItem(1)->text(lvcol::Status), QStringLiteral("Stop"));

        // The summary stays while the pointer crosses a button and leaves the face.
        const QString summary = QStringLiteral("1 converted, 0 failed, 1 stopped");
        QCOMPARE(w.skin().objectText(QStringLiteral("hint")), summary);
        const QRect button = w.skin().objectRect(QStringLiteral("openfiles"));
        QTest::mouseMove(&w.skin(), button.center() - QPoint(2, 2));
        QTest::mouseMove(&w.skin(), button.center());
        QTRY_VERIFY(w.skin().objectText(QStringLiteral("hint")) != summary);  // the button's hint
        QTest::mouseMove(lv->viewport(), QPoint(5, 5));
        QTRY_COMPARE(w.skin().objectText(QStringLiteral("hint")), summary);
        QTest::qWait(200);
        QVERIFY(fixtures::shoot(w, QStringLiteral("convert-summary.png")));

        // A new batch: both rows start afresh as it starts, so the row it has not reached yet
        // shows no outcome of the last batch; then the list changes and the summary goes.
        w.context().conversion->StartConversion();
        QCOMPARE(lv->topLevelItem(1)->text(lvcol::Status), QStringLiteral("Status"));
        QCOMPARE(lv->topLevelItem(0)->text(lvcol::Status).startsWith(QStringLiteral("Finish")), false);
        w.context().conversion->StopConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 30000);
        QVERIFY(w.skin().objectText(QStringLiteral("hint")).endsWith(QStringLiteral("stopped")));
        delete lv->takeTopLevelItem(0);
        w.state().SourceInfos.removeFirst();
        QVERIFY(!w.skin().objectText(QStringLiteral("hint")).endsWith(QStringLiteral("stopped")));
    }
};

VC_TEST_MAIN(TestConvertWindow)
#include "tst_window_xvfb.moc"
