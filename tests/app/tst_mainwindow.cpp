// The main window's start-up, layouts, settings files, direction switch and close guard.
#include "app/Tfm_main.h"
#include "core/Edition.h"
#include "face/Reading.h"
#include "platform/ProgramPaths.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/Commands.h"
#include "ui/skin/SkinHost.h"
#include "ui/base/OpenFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The trailing slash lets names be appended directly, as in ProgramDir + "register.dat".
const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

// settingsDir is joined without a separator, so it is expected to end in one.
QString mainIni(const QString& exe)
{
    return paths::settingsDir() + paths::mainIniName(exe);
}

// Parent folders are made first. A failed open records a failure through QVERIFY and returns from
// this helper only.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The combo box's item texts in index order, for comparison with a literal list.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// A program directory in `dir` holding the built one's files (as links), skn.skn given by
// `skin` (left out when null).
QString programCopy(const QTemporaryDir& dir, const QByteArray* skin)
{
    const QString copy = dir.path() + "/program/";
    QDir().mkpath(copy);
    for (const QFileInfo& entry : QDir(ProgramDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.fileName() != "skn.skn")
            QFile::link(entry.absoluteFilePath(), copy + entry.fileName());
    if (skin)
        writeFile(copy + "skn.skn", *skin);
    return copy;
}

// Adds a tree row and its record together without probing, keeping SourceInfos aligned with the
// rows as SourceList expects.
void addRow(Tfm_main& w, const QString& caption)
{
    w.form().lv->addTopLevelItem(new QTreeWidgetItem(QStringList{caption}));
    w.state().SourceInfos.append(Toriginalinfo{"/src/" + caption + ".avi", "320x240", "00:00:02", "500", "128"});
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartWithoutSettings();
    void settingsRoundTrip();
    void dottedNameAndSeparateEditions();
    void damagedSettingsGiveDefaults();
    void unwritableSettingsFolder();
    void settingsOnAFullDisk();
    void layouts_data();
    void layouts();
    void directionSwitch_data();
    void directionSwitch();
    void typedOutputFolder_data();
    void typedOutputFolder();
    void closeGuard_data();
    void closeGuard();
    void builtInFace_data();
    void builtInFace();
    void damagedSkinKeepsTheRest();
    void skinWithoutTheEditionsLayout();
    void openDialogStartsWhereFilesWereChosen();
};

// Each test starts with no saved settings, because the settings folder is removed before it runs.
void TestMainWindow::init()
{
    QDir(paths::settingsDir()).removeRecursively();
}

// With no settings file, the AVI edition starts from its defaults: the general window title, the
// edition's filter and direction items, profile 102, and a hidden list and progress bar. Closing
// then writes those values.
void TestMainWindow::firstStartWithoutSettings()
{
    ScriptedPrompt prompt;
    {
        Tfm_main w("AVI Converter", ProgramDir, {}, &prompt);
        QCOMPARE(w.windowTitle(), QString("Video Converter"));
        QCOMPARE(w.size(), QSize(781, 558));
        QCOMPARE(w.state().CurrentJob.EncoderPath, ProgramDir + "register.dat");
        QCOMPARE(w.state().CurrentJob.WorkDir, ProgramDir);
        w.show();
        const AppState& s = w.state();
        QCOMPARE(s.ExeFileName, QString("AVI Converter"));
        QCOMPARE(s.EditionFilter, QString("AVI files (*.avi)|*.avi"));
        QCOMPARE(items(w.form().cb_channel), (QStringList{"Convert Video To AVI", "Convert AVI To Video"}));
        QVERIFY(w.form().cb_channel->isEnabled());
        QCOMPARE(w.form().cb_channel->currentIndex(), 0);
        QCOMPARE(s.OutputFolder, QDir::homePath() + "/My Video/");
        QCOMPARE(w.form().ed_output->text(), s.OutputFolder);
        QCOMPARE(s.CategoryId, 1);
        QVERIFY(s.SingleFormatMode && s.VideoPageFirst && s.AudioPageFirst);
        QCOMPARE(s.ProfileId, 102);
        QCOMPARE(s.FinishAction, 0);
        QVERIFY(s.TitleMode);
        QVERIFY(!w.form().lv->isVisible());
        QVERIFY(!w.form().ProgressBar1->isVisible());
        QVERIFY(w.close());
    }
    const IniFile ini(mainIni("AVI Converter"));
    QCOMPARE(ini.readString("profiles", "BisSingle", "?"), QString("1"));
    QCOMPARE(ini.readString("profiles", "selcetsubindex", "?"), QString("102"));
    QCOMPARE(ini.readString("output", "path", "?"), QDir::homePath() + "/My Video/");
    QCOMPARE(ini.readString("profiles", "selcetindex", "?"), QString("1"));
    QCOMPARE(ini.readString("profiles", "FinishSelcet", "?"), QString("0"));
    QCOMPARE(ini.readString("plane", "video", "?"), QString("1"));
    QCOMPARE(ini.readString("plane", "audio", "?"), QString("1"));
    // The other direction's profile key is never written while that direction has not been used.
    QCOMPARE(ini.readString("profiles", "mainselcetsubindex", "?"), QString("?"));
    QVERIFY(prompt.messages.isEmpty());
}

void TestMainWindow::settingsRoundTrip()
{
    // The other direction was chosen last time; hexadecimal values read like decimal ones.
    writeFile(mainIni("AVI Converter"),
              "[plane]\nvideo=0\naudio=$0\n[output]\npath=/data/out\n[profiles]\nselcetindex=0x3\n"
              "BisSingle=0\nselcetsubindex=0x6A\nmainselcetsubindex=$7\nFinishSelcet=2\n");
    ScriptedPrompt prompt;
    {
        Tfm_main w("AVI Converter", ProgramDir, {}, &prompt);
        w.show();
        const AppState& s = w.state();
        QVERIFY(!s.VideoPageFirst && !s.AudioPageFirst && !s.SingleFormatMode);
        QCOMPARE(s.OutputFolder, QString("/data/out"));
        QCOMPARE(w.form().ed_output->text(), QString("/data/out"));
        // "0x3" is read as 3 and "$7" as 7. BisSingle=0 selects the other direction, so ProfileId
        // comes from mainselcetsubindex.
        QCOMPARE(s.CategoryId, 3);
        QCOMPARE(s.ProfileId, 7);
        QCOMPARE(w.form().cb_channel->currentIndex(), 1);
        QCOMPARE(s.FinishAction, 2);
        // A profile chosen in the other direction is saved under mainselcetsubindex, and
        // selcetsubindex keeps its text "0x6A" unchanged.
        w.state().ProfileId = 9;
        QVERIFY(w.close());
    }
    const IniFile ini(mainIni("AVI Converter"));
    QCOMPARE(ini.readString("profiles", "mainselcetsubindex", "?"), QString("9"));
    QCOMPARE(ini.readString("profiles", "selcetsubindex", "?"), QString("0x6A"));  // the other direction's stays
    QCOMPARE(ini.readString("profiles", "BisSingle", "?"), QString("0"));
    QCOMPARE(ini.readString("profiles", "FinishSelcet", "?"), QString("2"));
    QCOMPARE(ini.readString("output", "path", "?"), QString("/data/out"));
}

// Each edition keeps its own file and profile. "Video.Converter" is stored as "Video.ini", with
// its dotted ending dropped, and the general edition's profile is 1 while MP3's is 17.
void TestMainWindow::dottedNameAndSeparateEditions()
{
    ScriptedPrompt prompt;
    for (const QString& exe : {QString("Video.Converter"), QString("MP3 Converter")}) {
        Tfm_main w(exe, ProgramDir, {}, &prompt);
        w.show();
        w.state().FinishAction = 1;
        QVERIFY(w.close());
    }
    QVERIFY(QFile::exists(paths::settingsDir() + "Video.ini"));
    QCOMPARE(IniFile(paths::settingsDir() + "MP3 Converter.ini").readInt("profiles", "selcetsubindex", 0), 17);
    QCOMPARE(IniFile(paths::settingsDir() + "Video.ini").readInt("profiles", "selcetsubindex", 0), 1);
}

// Values that are not numbers, invalid bytes, an overlong number and 70000 NUL bytes all fall back
// to the WMV edition's defaults.
void TestMainWindow::damagedSettingsGiveDefaults()
{
    QByteArray junk("[profiles]\nselcetindex=abc\nBisSingle=\xff\xfe\nselcetsubindex=99999999999\n[plane]\nvideo=yes\n");
    junk.append(QByteArray(70000, '\0'));
    writeFile(mainIni("WMV Converter"), junk);
    ScriptedPrompt prompt;
    Tfm_main w("WMV Converter", ProgramDir, {}, &prompt);
    w.show();
    QCOMPARE(w.state().CategoryId, 1);
    QVERIFY(w.state().SingleFormatMode);
    QCOMPARE(w.state().ProfileId, 7);
    QVERIFY(w.state().VideoPageFirst);
    QVERIFY(w.close());
}

// XDG_CONFIG_HOME points at a plain file, so the settings folder under it cannot be made. The
// message shows the settings file placed in "videoconverter" under that variable.
void TestMainWindow::unwritableSettingsFolder()
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/blocker", "x");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/blocker").toUtf8());
    ScriptedPrompt prompt;
    {
        Tfm_main w("Video Converter", ProgramDir, {}, &prompt);
        w.show();
        QVERIFY(!w.close());  // the first refused write keeps the window open
        QVERIFY(prompt.texts().last().startsWith("Unable to write to " + dir.path() + "/blocker/videoconverter/Video Converter.ini"));
        QCOMPARE(prompt.messages.last().icon, PromptIcon::Error);
        QVERIFY(w.close());   // and never traps the user
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

// The settings file exists before the disk is filled. The profile write at start-up fails once,
// and so does the first close. The file keeps exactly its earlier bytes, while the values read
// from it stay in use.
void TestMainWindow::settingsOnAFullDisk()
{
    QTemporaryDir dir;
    const QString config = dir.path() + "/config";
    fixtures::FullDisk disk(config);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const QString ini = config + "/videoconverter/AVI Converter.ini";
    const QByteArray saved("[output]\npath=/data/out/\n[profiles]\nselcetindex=3\nselcetsubindex=105\nFinishSelcet=1\n");
    writeFile(ini, saved);
    QVERIFY(disk.fill());
    const QByteArray env = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // The guard restores the variable even when a check returns from the test early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", env); });
    const QString unable = "Unable to write to " + ini;
    ScriptedPrompt prompt;
    {
        Tfm_main w("AVI Converter", ProgramDir, {}, &prompt);
        w.show();  // selecting the start profile writes its key
        QCOMPARE(prompt.texts(), QStringList{unable});
        QCOMPARE(prompt.messages[0].icon, PromptIcon::Error);
        QCOMPARE(w.state().OutputFolder, QString("/data/out/"));
        QCOMPARE(w.state().FinishAction, 1);
        QVERIFY(!w.close());  // the save failed: the window stays open once
        QCOMPARE(prompt.texts(), (QStringList{unable, unable}));
        QVERIFY(w.close());  // and never traps the user
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), saved);
}

// Per edition: the direction box's and the list's rectangles, the first header's caption, whether
// stream boxes and list checkboxes show, and the panel offset.
void TestMainWindow::layouts_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QRect>("channel");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("streams");
    QTest::addColumn<int>("offset");
    QTest::newRow("file, default brand") << "Video Converter" << QRect(551, 128, 212, 22) << QRect(12, 89, 527, 356) << "File Name" << false << 220;
    QTest::newRow("file, vemra") << "vemra Video Converter" << QRect(540, 121, 212, 22) << QRect(8, 121, 509, 316) << "File Name" << false << 180;
    QTest::newRow("dvd, default brand") << "DVD Ripper" << QRect(551, 251, 212, 22) << QRect(12, 89, 527, 333) << "Title" << true << 220;
    QTest::newRow("dvd, vemra") << "vemra DVD Ripper" << QRect(540, 244, 212, 22) << QRect(8, 121, 509, 298) << "Title" << true << 180;
}

void TestMainWindow::layouts()
{
    QFETCH(QString, exe);
    QFETCH(QRect, channel);
    QFETCH(QRect, list);
    QFETCH(QString, caption);
    QFETCH(bool, streams);
    QFETCH(int, offset);
    ScriptedPrompt prompt;
    Tfm_main w(exe, ProgramDir, {}, &prompt);
    w.show();
    const MainForm& f = w.form();
    QCOMPARE(f.cb_channel->geometry(), channel);
    QCOMPARE(f.lv->geometry(), list);
    QCOMPARE(f.lv->headerItem()->text(0), caption);
    QCOMPARE(f.cb_audio->isVisible(), streams);
    QCOMPARE(f.cb_subtitle->isVisible(), streams);
    QCOMPARE(f.lvCheckBoxes, streams);
    QCOMPARE(w.state().GroupPanelOffset, offset);
    QVERIFY(f.cb_channel->count() == 0);  // no format word: no direction items
    QVERIFY(!f.cb_channel->isEnabled());    // greyed, naming the one direction
    QCOMPARE(f.cb_channel->placeholderText(), edition::DirectionPlaceholder(exe));
    // Every header readable in full, and no column pushed out of sight.
    f.lv->show();
    QHeaderView* header = f.lv->header();
    // QTRY waits for the header to fill the viewport after the list is shown; every section must
    // then be at least as wide as its size hint.
    QTRY_COMPARE(header->length(), f.lv->viewport()->width());
    for (int c = 0; c < header->count(); ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(f.lv->headerItem()->text(c)));
    QVERIFY(w.close());
}

// Columns: the rows listed, the answer to the question, the busy flags, whether the direction
// switched, and the one message expected ("" for none). A preview is refused with the same text as
// converting.
void TestMainWindow::directionSwitch_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("converting");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QString>("message");
    const QString question = "Change function will clear list, continue?";
    QTest::newRow("empty list asks nothing") << 0 << true << false << false << true << "";
    QTest::newRow("yes clears the list") << 2 << true << false << false << true << question;
    QTest::newRow("no keeps everything") << 2 << false << false << false << false << question;
    QTest::newRow("refused while converting") << 2 << true << true << false << false << "Please first stop convert!";
    QTest::newRow("refused while converting, empty list") << 0 << true << true << false << false << "Please first stop convert!";
    QTest::newRow("refused while previewing") << 2 << true << false << true << false << "Please first stop convert!";
}

// The saved mainselcetsubindex=5 is the profile that the other direction loads. The iPod edition
// starts on 27, and a switch empties both the tree and SourceInfos.
void TestMainWindow::directionSwitch()
{
    QFETCH(int, rows);
    QFETCH(bool, answer);
    QFETCH(bool, converting);
    QFETCH(bool, playing);
    QFETCH(bool, switched);
    QFETCH(QString, message);
    writeFile(mainIni("iPod Video Converter"), "[profiles]\nmainselcetsubindex=5\n");
    ScriptedPrompt prompt;
    prompt.answers = {answer};
    Tfm_main w("iPod Video Converter", ProgramDir, {}, &prompt);
    w.show();
    QCOMPARE(w.state().ProfileId, 27);
    for (int i = 0; i < rows; ++i)
        addRow(w, QString("clip%1").arg(i));

    w.state().IsConverting = converting;
    w.state().IsPlaying = playing;

    w.form().cb_channel->setCurrentIndex(1);  // what the user's choice does before the handler runs
    w.ChangeDirection(1);

    QCOMPARE(prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        const bool refused = converting || playing;
        // A refusal is a warning with OK; the question is informational with Yes and No.
        QCOMPARE(prompt.messages[0].icon, refused ? PromptIcon::Warning : PromptIcon::Information);
        QCOMPARE(prompt.messages[0].buttons, refused ? PromptButtons::Ok : PromptButtons::YesNo);
    }
    QCOMPARE(w.state().SingleFormatMode, !switched);
    QCOMPARE(w.form().cb_channel->currentIndex(), switched ? 1 : 0);
    QCOMPARE(w.form().lv->topLevelItemCount(), switched ? 0 : rows);
    QCOMPARE(w.state().SourceInfos.size(), switched ? 0 : rows);
    QCOMPARE(w.state().ProfileId, switched ? 5 : 27);
    // The flags are cleared so the close guard lets the window close.
    w.state().IsConverting = w.state().IsPlaying = false;
    QVERIFY(w.close());
}

void TestMainWindow::typedOutputFolder_data()
{
    // Folders are named relative to a fresh temporary folder; "~" is the test's home.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");  // else the box loses the focus
    QTest::addColumn<QString>("used");     // the folder in use afterwards, "" = the old one
    QTest::addColumn<QString>("message");
    QTest::newRow("existing, Enter") << "T/there" << true << "T/there/" << "";
    QTest::newRow("existing, leaving the box") << "T/there/" << false << "T/there/" << "";
    QTest::newRow("one new level is made") << "T/there/new" << true << "T/there/new/" << "";
    QTest::newRow("~ is home") << "~/Clips" << false << "~/Clips/" << "";
    QTest::newRow("two new levels are not") << "T/a/b" << true << "" << "Cannot create the output folder T/a/b: its parent folder T/a does not exist";
    QTest::newRow("a file is no folder") << "T/file" << false << "" << "Cannot create the output folder T/file: a file has that name";
}

// Text is typed over the whole output box and committed by Enter or by moving focus to another
// control. An accepted folder gains a trailing '/', and one missing level is created. Otherwise
// the old folder stays and one message explains why.
void TestMainWindow::typedOutputFolder()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QFETCH(QString, used);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("there"));
    writeFile(dir.path() + "/file", "x");
    auto resolve = [&](QString t) { return t.replace("T/", dir.path() + "/").replace("~/", QDir::homePath() + "/"); };
    const QString old = dir.path() + "/old/";
    writeFile(mainIni("Video Converter"), ("[output]\npath=" + old + "\n").toUtf8());
    // The shell log is removed so that it holds only the "open" command run below.
    QFile::remove(vctest::shellLog());

    ScriptedPrompt prompt;
    {
        Tfm_main w("Video Converter", ProgramDir, {}, &prompt);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* box = w.form().ed_output;
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, resolve(typed));
        if (pressEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            w.form().cb_size->setFocus();

        const QString folder = used.isEmpty() ? old : resolve(used);
        QCOMPARE(w.state().OutputFolder, folder);
        QCOMPARE(box->text(), folder);
        // The old folder was never made, so the folder exists exactly when a typed one was
        // accepted.
        QVERIFY(QFileInfo(folder).isDir() == !used.isEmpty());  // the old folder was never made
        QCOMPARE(prompt.texts(), message.isEmpty() ? QStringList() : QStringList{resolve(message)});
        // A rejected "T/a/b" leaves no "T/a" behind.
        QVERIFY(!QFileInfo::exists(dir.path() + "/a"));
        // The folder shown is the one opened and remembered.
        w.commands().run("open");
        QVERIFY(w.close());
        QFile log(vctest::shellLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The open command logs a tab-separated line naming the folder that was shown.
        QCOMPARE(QString::fromUtf8(log.readAll()), "open-folder\t" + folder + "\n");
    }
    QCOMPARE(IniFile(mainIni("Video Converter")).readString("output", "path", "?"), used.isEmpty() ? old : resolve(used));
}

// When playing and converting are both set, the play message is the one shown.
void TestMainWindow::closeGuard_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("converting");
    QTest::addColumn<QString>("message");
    QTest::newRow("playing") << true << false << false << "Please first stop play!";
    QTest::newRow("paused counts as playing") << true << true << false << "Please first stop play!";
    QTest::newRow("playing and converting") << true << false << true << "Please first stop play!";
    QTest::newRow("converting") << false << false << true << "Please first stop converting!";
}

// A refused close informs and writes no settings: the file is absent or lacks BisSingle. Clearing
// the flags then lets the window close.
void TestMainWindow::closeGuard()
{
    QFETCH(bool, playing);
    QFETCH(bool, paused);
    QFETCH(bool, converting);
    QFETCH(QString, message);
    ScriptedPrompt prompt;
    Tfm_main w("Video Converter", ProgramDir, {}, &prompt);
    w.show();
    w.state().IsPlaying = playing;
    w.state().IsPaused = paused;
    w.state().IsConverting = converting;
    QVERIFY(!w.close());
    QCOMPARE(prompt.texts(), QStringList{message});
    QCOMPARE(prompt.messages[0].icon, PromptIcon::Information);
    QVERIFY(!QFile::exists(mainIni("Video Converter")) || IniFile(mainIni("Video Converter")).readString("profiles", "BisSingle", "none") == "none");
    w.state().IsPlaying = w.state().IsConverting = false;
    QVERIFY(w.close());
}

void TestMainWindow::builtInFace_data()
{
    QTest::addColumn<QString>("exe");
    QTest::newRow("file") << "Video Converter";
    QTest::newRow("file vemra") << "vemra Video Converter";
    QTest::newRow("dvd") << "DVD Ripper";
    QTest::newRow("dvd vemra") << "vemra DVD Ripper";
}

void TestMainWindow::builtInFace()
{
    // Without skn.skn the window says so and still has everything to work with: every command
    // of its layout as a push button where the skin would have it, the menus dropping under
    // their buttons, the option boxes, and the profile's name.
    QFETCH(QString, exe);
    QTemporaryDir dir;
    const QString program = programCopy(dir, nullptr);
    ScriptedPrompt prompt;
    Tfm_main w(exe, program, {}, &prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The missing skin is the only message.
    QCOMPARE(prompt.messages.size(), 1);
    QCOMPARE(prompt.messages[0].icon, PromptIcon::Error);
    QCOMPARE(prompt.messages[0].text, QString("Cannot load the skin \"%1skn.skn\": the file does not exist.\n"
                                              "The window opens with a plain face.").arg(program));
    QVERIFY(!w.skin().isLoaded());
    QVERIFY(w.skin().usesBuiltInFace());

    const bool dvd = edition::IsDvdEdition(exe);
    const face::Layout& l = face::LayoutOf(dvd, edition::IsVemraBrand(exe));
    QStringList commands;
    for (const Commands::Row& row : Commands::table())
        commands << row.name;
    int buttons = 0;
    // Each plain button in the layout must be a known command and a visible push button named
    // after its object, at the designed rectangle, with text, a spoken name and a hint.
    for (const face::Object& o : l.objects) {
        if (o.kind != face::Kind::Button || o.action != face::Action::None)
            continue;
        QVERIFY2(commands.contains(o.name), qPrintable(o.name));
        auto* b = w.skin().findChild<QPushButton*>(o.name);
        QVERIFY2(b && b->isVisible(), qPrintable(o.name));
        QCOMPARE(b->geometry(), o.rect);
        QVERIFY(!b->text().isEmpty());
        QCOMPARE(b->accessibleName(), face::SpokenName(o));
        QCOMPARE(b->accessibleDescription(), face::HintOf(o.name));
        ++buttons;
    }
    // Counts below these minimums fail: 17 for DVD editions, 15 for the others.
    QVERIFY(buttons >= (dvd ? 17 : 15));
    for (QComboBox* box : {w.form().cb_channel, w.form().cb_size, w.form().cb_videobitrate, w.form().cb_audiobitrate})
        QVERIFY(box->isVisible());
    QCOMPARE(w.form().cb_audio->isVisible(), dvd);
    QVERIFY(!w.state().ProfileDisplayName.isEmpty());
    QCOMPARE(w.skin().objectText("profilestext"), w.state().ProfileDisplayName);

    // The menu tab's button drops its menu under itself.
    const QString tab = dvd ? "dvdfile" : "file";
    auto* file = w.skin().findChild<QPushButton*>(tab);
    QTest::mouseClick(file, Qt::LeftButton);
    QMenu* menu = w.commands().menu(dvd ? "pop_dvd" : "pop_file");
    QTRY_VERIFY(menu->isVisible());
    // The menu opens at the button's bottom-left corner in screen coordinates.
    QCOMPARE(menu->pos(), file->mapToGlobal(QPoint(0, file->height())));
    menu->hide();
    // Enter on a focused button runs its command.
    addRow(w, "a");
    addRow(w, "b");
    w.form().lv->topLevelItem(0)->setSelected(true);
    auto* remove = w.skin().findChild<QPushButton*>("remove");
    remove->setFocus();
    // Return on the focused remove button removes the selected first row, leaving "b".
    QTest::keyClick(remove, Qt::Key_Return);
    QCOMPARE(w.form().lv->topLevelItemCount(), 1);
    QCOMPARE(w.form().lv->topLevelItem(0)->text(0), QString("b"));
    QVERIFY(w.close());
}

void TestMainWindow::damagedSkinKeepsTheRest()
{
    // One mistyped word in skn.skn costs that object alone: the message names the file and the
    // line, and the rest of the face is there.
    QFile built(ProgramDir + "skn.skn");
    QVERIFY(built.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = built.readAll().split('\n');
    int line = 0;
    // The first line that declares the converter button gets its type misspelled; line holds its
    // 1-based number for the message.
    for (int i = 0; i < lines.size() && !line; ++i)
        if (lines[i].contains("\"name\": \"converter\"") && lines[i].contains("\"type\": \"button\"")) {
            lines[i].replace("\"type\": \"button\"", "\"type\": \"buton\"");
            line = i + 1;
        }
    QVERIFY(line > 0);
    const QByteArray damaged = lines.join('\n');
    QTemporaryDir dir;
    const QString program = programCopy(dir, &damaged);
    ScriptedPrompt prompt;
    Tfm_main w("Video Converter", program, {}, &prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(prompt.texts(), QStringList{QString("Parts of the skin \"%1skn.skn\" cannot be used, line %2: unknown object type "
                                                 "\"buton\" (button, text, slider or area).").arg(program).arg(line)});
    QVERIFY(w.skin().isLoaded());
    QVERIFY(!w.skin().usesBuiltInFace());
    // Only the damaged object is missing: the converter has neither an object nor a key, while the
    // listed objects and the openfiles key remain.
    QVERIFY(!w.skin().objectNames().contains("converter"));
    for (const char* kept : {"openfiles", "openfolder", "remove", "clear", "stopconverter", "file", "help", "hint"})
        QVERIFY2(w.skin().objectNames().contains(kept), kept);
    QVERIFY(w.skin().keyOf("openfiles"));
    QVERIFY(!w.skin().keyOf("converter"));
    QVERIFY(w.close());
}

void TestMainWindow::skinWithoutTheEditionsLayout()
{
    // A skin that lacks the edition's layout is told once, and the window takes its built-in
    // face for that layout: never another layout's objects over its controls.
    QFile built(ProgramDir + "skn.skn");
    QVERIFY(built.open(QIODevice::ReadOnly));
    QByteArray damaged = built.readAll();
    const QByteArray layout = "\"name\": \"file\",\n          \"background\"";
    QVERIFY(damaged.contains(layout));
    // Renaming the layout "file" to "elsewhere" leaves the skin without the edition's layout while
    // the file stays well formed.
    damaged.replace(damaged.indexOf(layout), layout.size(), "\"name\": \"elsewhere\",\n          \"background\"");
    QTemporaryDir dir;
    const QString program = programCopy(dir, &damaged);
    ScriptedPrompt prompt;
    Tfm_main w("Video Converter", program, {}, &prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(prompt.messages.size(), 1);
    const QString told = prompt.messages[0].text;
    QVERIFY2(told.startsWith(QString("Cannot load the skin \"%1skn.skn\", line ").arg(program))
                 && told.endsWith(": the form has no layout \"file\".\nThe window opens with a plain face."),
             qPrintable(told));
    QVERIFY(w.skin().usesBuiltInFace());
    // The plain face takes the edition's own layout name and shows its buttons.
    QCOMPARE(w.skin().layoutName(), QString("file"));
    for (const char* name : {"openfiles", "converter", "file"}) {
        auto* b = w.skin().findChild<QPushButton*>(name);
        QVERIFY2(b && b->isVisible(), name);
    }
    QVERIFY(w.close());
}

void TestMainWindow::openDialogStartsWhereFilesWereChosen()
{
    // The open dialog starts in the folder remembered in the main settings file, and a file
    // chosen elsewhere makes its folder the one remembered.
    QTemporaryDir dir;
    const QString first = dir.path() + "/first", second = dir.path() + "/second";
    QDir().mkpath(first);
    QDir().mkpath(second);
    // The file need not be a video, because the dialog is rejected and the folder is remembered by
    // a direct call.
    writeFile(second + "/clip.avi", "not a video");
    writeFile(mainIni("Video Converter"), QString("[output]\nlastopen=%1\n").arg(first).toUtf8());
    ScriptedPrompt prompt;
    QString startedIn;
    {
        Tfm_main w("Video Converter", ProgramDir, {}, &prompt);
        w.show();
        QCOMPARE(w.state().LastOpenFolder, first);
        QTimer poll;
        // The timer finds the visible file dialog, records the folder it opened in and rejects it,
        // so that run("openfiles") returns.
        connect(&poll, &QTimer::timeout, &poll, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                poll.stop();
                startedIn = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start(50);
        w.commands().run("openfiles");
        QCOMPARE(startedIn, first);
        // Files chosen elsewhere make their folder the one remembered.
        RememberOpenFolder(w.state(), {second + "/clip.avi"});
        QCOMPARE(OpenDialogFolder(w.state()), second);
        QVERIFY(w.close());
    }
    // Closing saves the folder remembered last under the lastopen key.
    QCOMPARE(IniFile(mainIni("Video Converter")).readString("output", "lastopen", "?"), second);
    QVERIFY(prompt.messages.isEmpty());
}

VC_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
