// The cut mode in the real window under Xvfb, with libmpv, the real register.dat and ffmpeg: a
// row's cut set by I and O while it plays, then typed and nudged by a frame; the play bar shows
// the marks; malformed and misfitting times are refused with one message and change nothing;
// the row's Time and Output Size follow; the conversion lasts the cut and starts on its first
// frame. Screenshots of the cut mode go to build/screenshots/ (cut-mode-<scale>x.png).
#include "app/Tfm_main.h"
#include "face/Theme.h"
#include "profiles/Quality.h"
#include "tests/support/CutMedia.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/preview/CutController.h"
#include "ui/preview/PreviewController.h"
#include "ui/skin/SkinHost.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

double megabytes(const QString& size)
{
    return QString(size).remove(QStringLiteral("MB")).toDouble();
}

// Types a time into a field and ends it with Return, as a user does.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestCutWindow : public QObject {
    Q_OBJECT
private slots:
    void cutInTheWindow()
    {
        QString why;
        if (!PreviewPlayer::available(&why))
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/stamp.mp4");
        QVERIFY(cutmedia::makeStampClip(clip));

        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, QStringList{clip}, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 1, 30000);
        w.state().ProfileId = 122;
        w.context().profiles->SelectProfile(122);
        QTreeWidgetItem* row = w.form().lv->topLevelItem(0);
        w.form().lv->setCurrentItem(row);
        const QString fullSize = row->text(lvcol::OutputSize);
        QCOMPARE(row->text(lvcol::Time), QStringLiteral("00:00:20"));

        // Ctrl+T opens the cut mode of the selected row, which starts playing.
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QDialog* d = nullptr;
        QTRY_VERIFY((d = w.findChild<QDialog*>(QStringLiteral("Tfm_cut"))) && d->isVisible());
        auto* start = d->findChild<QLineEdit*>(QStringLiteral("cut_start"));
        auto* end = d->findChild<QLineEdit*>(QStringLiteral("cut_end"));
        QVERIFY(start && end);
        QTRY_VERIFY_WITH_TIMEOUT(w.state().IsPlaying, 10000);
        auto* preview = dynamic_cast<PreviewController*>(w.context().preview);
        QVERIFY(preview);

        // I and O take the play position while it plays.
        QTRY_VERIFY_WITH_TIMEOUT(preview->PositionSeconds() >= 2.0, 20000);
        d->findChild<QPushButton*>(QStringLiteral("cut_ok"))->setFocus();
        QTest::keyClick(d, Qt::Key_I);
        QVERIFY(!start->text().isEmpty());
        const double at = cut::ParseTime(start->text().toStdString()).value_or(-1) / 1000.0;
        QVERIFY2(at >= 2.0 && at < 6.0, qPrintable(start->text()));
        QTRY_VERIFY_WITH_TIMEOUT(preview->PositionSeconds() >= at + 1.0, 20000);
        QTest::keyClick(d, Qt::Key_O);
        QVERIFY(!end->text().isEmpty());
        QVERIFY(cut::ParseTime(end->text().toStdString()).value_or(0) > cut::ParseTime(start->text().toStdString()).value_or(0));

        // Typed times, then a frame on and back.
        type(start, QStringLiteral("00:00:05"));
        type(end, QStringLiteral("12.000"));
        QCOMPARE(start->text(), QStringLiteral("00:00:05.000"));
        QCOMPARE(end->text(), QStringLiteral("00:00:12.000"));
        d->findChild<QPushButton*>(QStringLiteral("cut_start_2"))->click();  // +1 frame
        QCOMPARE(start->text(), QStringLiteral("00:00:05.040"));
        d->findChild<QPushButton*>(QStringLiteral("cut_start_1"))->click();  // -1 frame
        QCOMPARE(start->text(), QStringLiteral("00:00:05.000"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("cut_length"))->text(), QStringLiteral("Cut length: 00:00:07.000"));

        // Refusals: one message each, the fields keep the cut.
        const qsizetype before = prompt.messages.size();
        type(start, QStringLiteral("five"));
        type(end, QStringLiteral("00:00:30.000"));
        type(start, QStringLiteral("00:00:13.000"));
        QCOMPARE(prompt.texts().mid(before),
                 (QStringList{QStringLiteral("\"five\" is not a time; type it as HH:MM:SS.mmm"),
                              QStringLiteral("The end lies past the length (00:00:20.000)!"),
                              QStringLiteral("The start must come before the end!")}));
        QCOMPARE(start->text(), QStringLiteral("00:00:05.000"));
        QCOMPARE(end->text(), QStringLiteral("00:00:12.000"));

        // A look at the cut mode: the window with the dialog beside its preview.
        QTest::qWait(500);
        const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR")
                                                                          : QStringLiteral("1");
        QDir().mkpath(QStringLiteral(VC_BINARY_DIR "/screenshots"));
        const QRect both = w.frameGeometry().united(d->frameGeometry());
        QVERIFY(w.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                    .save(QStringLiteral(VC_BINARY_DIR "/screenshots/cut-mode-%1x.png").arg(scale)));

        // The play bar shows the two marks (the warm colour) a quarter and three fifths along
        // (looked for with the playback stopped, the thumb then out of their way).
        preview->StopPreview();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsPlaying, 10000);
        QTest::qWait(300);
        const SkinHost* skin = w.findChild<SkinHost*>();
        QVERIFY(skin);
        const QRect bar = skin->objectRect(QStringLiteral("play_bar"));
        const QImage face = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = face.width() / qreal(w.width());
        QList<int> marks;
        for (int x = bar.left(); x <= bar.right(); ++x)
            if (QColor(face.pixel(int(x * ratio), int((bar.top() + 1) * ratio))) == theme::Warm
                && (marks.isEmpty() || x - marks.last() > 3))
                marks << x;
        QCOMPARE(marks.size(), 2);
        QVERIFY2(std::abs((marks[0] - bar.left()) / double(bar.width()) - 0.25) < 0.03, qPrintable(QString::number(marks[0])));
        QVERIFY2(std::abs((marks[1] - bar.left()) / double(bar.width()) - 0.6) < 0.03, qPrintable(QString::number(marks[1])));

        // OK: the row takes the cut, its Time and Output Size follow.
        d->findChild<QPushButton*>(QStringLiteral("cut_ok"))->click();
        QTRY_VERIFY(!w.findChild<QDialog*>(QStringLiteral("Tfm_cut")));
        QCOMPARE(row->text(lvcol::Time), QStringLiteral("00:00:07.000"));
        QVERIFY(row->toolTip(lvcol::Time).contains(QStringLiteral("00:00:20")));
        QVERIFY2(std::abs(megabytes(row->text(lvcol::OutputSize)) / megabytes(fullSize) - 0.35) < 0.01,
                 qPrintable(row->text(lvcol::OutputSize) + u' ' + fullSize));

        // Converting the row converts the cut.
        w.form().ed_output->setText(dir.path() + QStringLiteral("/out"));
        w.context().conversion->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 180000);
        QCOMPARE(row->text(lvcol::Status), QStringLiteral("Finish"));
        const QString wrong = cutmedia::checkCut(dir.path() + QStringLiteral("/out/stamp.mp4"), clip, 5.0, 7.0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Every control of the cut mode is reached by the keyboard (Tab) and has a name a screen
    // reader reads; Escape leaves the row as it was.
    void keyboardAndNames()
    {
        QString why;
        if (!PreviewPlayer::available(&why))
            QSKIP(qPrintable(why));
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/short.mkv");
        QVERIFY(fixtures::makeClip(clip, 3.0));
        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, QStringList{clip}, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 1, 30000);
        w.form().lv->setCurrentItem(w.form().lv->topLevelItem(0));
        QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        QDialog* d = nullptr;
        QTRY_VERIFY((d = w.findChild<QDialog*>(QStringLiteral("Tfm_cut"))) && d->isVisible());
        QSet<QWidget*> reached;
        QWidget* first = nullptr;
        for (int i = 0; i < 40; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f && f == first)
                break;
            if (!first)
                first = f;
            if (f)
                reached << f;
            QTest::keyClick(f ? f : static_cast<QWidget*>(d), Qt::Key_Tab);
        }
        for (QWidget* c : d->findChildren<QWidget*>()) {
            if (!qobject_cast<QPushButton*>(c) && !qobject_cast<QLineEdit*>(c))
                continue;
            QVERIFY2(reached.contains(c), qPrintable(c->objectName()));
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        auto* start = d->findChild<QLineEdit*>(QStringLiteral("cut_start"));
        type(start, QStringLiteral("1"));
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!w.findChild<QDialog*>(QStringLiteral("Tfm_cut")));
        QCOMPARE(w.form().lv->topLevelItem(0)->text(lvcol::Time), QStringLiteral("00:00:03"));
        QVERIFY(!w.state().SourceInfos[0].Cut.isSet());
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsPlaying, 10000);
    }
};

VC_TEST_MAIN(TestCutWindow)
#include "tst_cut_window_xvfb.moc"
