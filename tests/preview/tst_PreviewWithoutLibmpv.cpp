// The window on a machine where libmpv cannot be loaded (the library it is told to load does
// not exist): libmpv is not in the process before Play; Play says so in one error message per
// press and changes nothing; the file then converts and the window closes as usual.
#include "app/Tfm_main.h"
#include "preview/MpvLibrary.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/skin/SkinHost.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");
const QByteArray Missing = "/nonexistent/libmpv.so.2";

} // namespace

class PreviewWithoutLibmpv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before anything asks for the library: the answer is kept for the process's life.
        qputenv(preview::LibraryVariable, Missing);
    }

    void playSaysSoAndTheRestWorks()
    {
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("clip.avi"));
        QVERIFY(fixtures::makeClip(clip, 2.0, QStringLiteral("320x240")));

        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {clip}, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 1, 30000);
        w.form().lv->topLevelItem(0)->setSelected(true);
        const QString ready = w.form().lv->topLevelItem(0)->text(lvcol::Status);
        QVERIFY(!fixtures::libraryMapped(QStringLiteral("libmpv.so")));

        const QPoint play = w.skin().objectRect(QStringLiteral("play")).center();
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, play);
            QCOMPARE(prompt.messages.size(), press);
            QCOMPARE(prompt.messages.last().icon, PromptIcon::Error);
            const QString text = prompt.messages.last().text;
            QVERIFY2(text.startsWith(QStringLiteral("The preview cannot play: ")) && text.contains(QString::fromLatin1(Missing))
                         && text.contains(QStringLiteral("libmpv2")),
                     qPrintable(text));
            QVERIFY(!w.state().IsPlaying && !w.state().IsPaused);
            QCOMPARE(w.form().lv->topLevelItem(0)->text(lvcol::Status), ready);
        }
        QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, w.skin().objectRect(QStringLiteral("pause")).center());
        QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, w.skin().objectRect(QStringLiteral("stopplay")).center());
        QCOMPARE(prompt.messages.size(), 2);

        // Nothing is left refusing "Please first stop play!": the row converts.
        w.form().ed_output->setText(dir.filePath(QStringLiteral("out")));
        QTest::mouseClick(&w.skin(), Qt::LeftButton, {}, w.skin().objectRect(QStringLiteral("converter")).center());
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 60000);
        QCOMPARE(w.form().lv->topLevelItem(0)->text(lvcol::Status), QStringLiteral("Finish"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 1);
        QCOMPARE(prompt.messages.size(), 2);
        QVERIFY(w.close());
        QVERIFY(!fixtures::libraryMapped(QStringLiteral("libmpv.so")));
    }
};

VC_TEST_MAIN(PreviewWithoutLibmpv)
#include "tst_PreviewWithoutLibmpv.moc"
