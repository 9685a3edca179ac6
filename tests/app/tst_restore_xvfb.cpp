// The job list outlives the program: a window killed outright (SIGKILL) during the second of
// three jobs, then started again with the real register.dat and ffmpeg. The next start asks
// once, naming the three files and the one converted; Yes gives the rows back with their
// statuses, and Convert carries on with the two that were not converted. Nothing of the killed
// job stays under its final name. A normal close leaves nothing to ask.
#include "app/JobListKeeper.h"
#include "app/Tfm_main.h"
#include "ui/convert/ConversionController.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "tests/support/XWindows.h"

#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

#include <csignal>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

bool programBuilt()
{
    return QFileInfo(ProgramDir + QStringLiteral("register.dat")).isExecutable()
           && QFileInfo::exists(ProgramDir + QStringLiteral("profiles.pop"))
           && QFileInfo::exists(ProgramDir + QStringLiteral("skn.skn"));
}

QString listPath()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/videoconverter/Video Converter.list");
}

// The saved list as it is on disk now (nullopt while there is none or it is being replaced).
std::optional<joblist::List> savedList()
{
    QFile f(listPath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString why;
    return joblist::FromBytes(f.readAll(), &why);
}

QStringList statuses(const QTreeWidget* lv)
{
    QStringList s;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        s.append(lv->topLevelItem(i)->text(lvcol::Status));
    return s;
}

void convertWith(Tfm_main& w, const QString& out)
{
    w.state().ProfileId = 7;
    w.context().profiles->SelectProfile(7);
    w.form().ed_output->setText(out);
    Q_EMIT w.form().ed_output->editingFinished();
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!programBuilt())
            QSKIP("register.dat, profiles.pop or skn.skn is not built");
        QFile::remove(listPath());
    }

    void killedDuringSecondJob()
    {
        QTemporaryDir dir;
        QStringList clips;
        for (const char* name : {"one", "two", "three"}) {
            clips.append(dir.path() + QStringLiteral("/%1.avi").arg(QLatin1String(name)));
            QVERIFY(fixtures::makeClip(clips.last(), 40.0, QStringLiteral("640x480")));
        }
        const QString out = dir.path() + QStringLiteral("/out");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VC_PROMPT_LOG"), dir.path() + QStringLiteral("/prompts.log"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VC_SESSION_HELPER), QStringList{ProgramDir, out, QStringLiteral("1")} + clips);
        QVERIFY(program.waitForStarted());
        // Killed once the first file is converted and the second converts.
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                const std::optional<joblist::List> l = savedList();
                return l && l->rows.size() == 3 && l->rows[0].state == joblist::RowState::Finished
                       && l->rows[1].state == joblist::RowState::Converting;
            }(),
            120000);
        QTest::qWait(500);
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));
        // Its transcoder follows it and takes its unnamed output along.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"one.wmv"}, 10000);
        QTest::qWait(1000);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"one.wmv"});

        // The next start asks once; Yes gives the rows back.
        {
            ScriptedPrompt prompt;
            prompt.answers = {true};
            Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {}, &prompt);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(prompt.texts(),
                     QStringList{"Restore the 3 files from last time? 1 were converted, 2 were not finished."});
            QCOMPARE(prompt.messages[0].buttons, PromptButtons::YesNo);
            QTreeWidget* lv = w.form().lv;
            QCOMPARE(lv->topLevelItemCount(), 3);
            QVERIFY(lv->isVisible());
            QStringList names;
            for (int i = 0; i < 3; ++i) {
                names.append(lv->topLevelItem(i)->text(lvcol::Name));
                QCOMPARE(w.state().SourceInfos[i].SourcePath, clips[i]);
            }
            QCOMPARE(names, QStringList({"one", "two", "three"}));
            QCOMPARE(statuses(lv), QStringList({"Finish", "Status", "Status"}));
            // The restored list is what the file says now: marked open again, nothing converting.
            QTRY_VERIFY(savedList() && savedList()->open && !savedList()->converting);

            // Convert carries on: the two that were not converted, each under its own name.
            convertWith(w, out);
            w.conversion().StartConversion();
            QVERIFY(w.state().IsConverting);
            QTRY_VERIFY_WITH_TIMEOUT(!w.state().IsConverting, 180000);
            QCOMPARE(statuses(lv), QStringList({"Finish", "Finish", "Finish"}));
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"one.wmv", "three.wmv", "two.wmv"}));
            QCOMPARE(prompt.messages.size(), 1);
            QVERIFY(w.close());
        }
        // Closed normally with rows left: nothing is asked, the list starts empty.
        const std::optional<joblist::List> closed = savedList();
        QVERIFY(closed && !closed->open && closed->rows.size() == 3);
        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {}, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(prompt.messages.isEmpty());
        QCOMPARE(w.form().lv->topLevelItemCount(), 0);
    }

    // No, and the rows are gone for good; an unreadable list is set aside with one message.
    void noDiscardsAndDamageIsSetAside()
    {
        QTemporaryDir dir;
        const QString clip = dir.path() + QStringLiteral("/a.avi");
        QVERIFY(fixtures::makeClip(clip));
        {
            ScriptedPrompt prompt;
            Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {clip}, &prompt);
            w.show();
            QTRY_COMPARE_WITH_TIMEOUT(w.form().lv->topLevelItemCount(), 1, 30000);
            QTRY_VERIFY(savedList() && savedList()->rows.size() == 1);
            // A crash: the file stays as it is now, marked open.
            QFile::copy(listPath(), dir.path() + QStringLiteral("/copy.list"));
        }
        QFile::remove(listPath());
        QVERIFY(QFile::copy(dir.path() + QStringLiteral("/copy.list"), listPath()));
        {
            ScriptedPrompt prompt;
            prompt.answers = {false};
            Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {}, &prompt);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(prompt.texts(), QStringList{"Restore the 1 files from last time? 0 were converted, 1 were not finished."});
            QCOMPARE(w.form().lv->topLevelItemCount(), 0);
            QVERIFY(savedList() && savedList()->rows.isEmpty());
        }
        QFile f(listPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"format\": \"videoconverter job list\", \"rows\": [");
        f.close();
        ScriptedPrompt prompt;
        Tfm_main w(QStringLiteral("Video Converter"), ProgramDir, {}, &prompt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(prompt.messages.size(), 1);
        QCOMPARE(prompt.messages[0].icon, PromptIcon::Warning);
        QVERIFY2(prompt.messages[0].text.contains(listPath() + QStringLiteral(".unreadable")), qPrintable(prompt.messages[0].text));
        QVERIFY(QFile::exists(listPath() + QStringLiteral(".unreadable")));
    }
};

VC_TEST_MAIN(TestRestore)
#include "tst_restore_xvfb.moc"
