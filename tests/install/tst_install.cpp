// An install into a temporary prefix: the program directory (its program linking none of the
// preview's libraries), a launcher per edition that starts that edition, valid desktop entries
// and the icons.
#include "tests/support/TestMain.h"
#include "tests/support/XWindows.h"

#include <QDirIterator>
#include <QProcess>

#include <csignal>

namespace {

// Merges stdout and stderr into one text. A run longer than 300000 ms (five minutes) or a crash
// yields -1; otherwise the exit code is returned.
int runTool(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList relativeEntries(const QString& root)
{
    QStringList list;
    // System is included so symlinks, even broken ones, are listed, while hidden entries are not.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    // The root prefix is cut off, keeping the leading slash, so two trees compare by relative
    // path.
    while (it.hasNext())
        list << it.next().mid(root.size());
    list.sort();
    return list;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programDirectory();
    void desktopEntries();
    void launchersStartTheirEdition_data();
    void launchersStartTheirEdition();

private:
    // A single prefix shared by all test functions; initTestCase installs into it before the
    // others inspect it.
    QTemporaryDir prefix_;
};

void TestInstall::initTestCase()
{
    QString out;
    QCOMPARE(runTool("cmake", {"--install", VC_BINARY_DIR, "--prefix", prefix_.path()}, &out), 0);
}

void TestInstall::programDirectory()
{
    const QString lib = prefix_.path() + "/lib/videoconverter";
    // The installed program directory must hold exactly the entries of the build's program
    // directory.
    QCOMPARE(relativeEntries(lib), relativeEntries(VC_PROGRAM_DIR));
    QVERIFY(QFileInfo(lib + "/Video Converter").isExecutable());
    // The AVI edition is a symlink to the same binary, and symLinkTarget reports the absolute
    // target.
    QCOMPARE(QFileInfo(lib + "/AVI Converter").symLinkTarget(), lib + "/Video Converter");
    for (int size : {16, 32, 48, 256})
        QVERIFY(QFile::exists(prefix_.path() + QString("/share/icons/hicolor/%1x%1/apps/videoconverter.png").arg(size)));

    // The preview opens libmpv when it first plays: nothing of libmpv's tree loads at start.
    QString elf, loaded;
    // objdump -p lists only the direct NEEDED libraries, while ldd resolves the whole tree, so a
    // media library pulled in through another library would also be caught.
    QCOMPARE(runTool("objdump", {"-p", lib + "/Video Converter"}, &elf), 0);
    QVERIFY2(elf.contains("NEEDED") && elf.contains("libQt6Widgets"), qPrintable(elf));
    QCOMPARE(runTool("ldd", {lib + "/Video Converter"}, &loaded), 0);
    for (const char* library : {"libmpv", "libavcodec", "libavfilter"}) {
        QVERIFY2(!elf.contains(library), qPrintable(elf));
        QVERIFY2(!loaded.contains(library), qPrintable(loaded));
    }
}

void TestInstall::desktopEntries()
{
    const QStringList entries = QDir(prefix_.path() + "/share/applications").entryList({"*.desktop"});
    QVERIFY(entries.contains("videoconverter-video-converter.desktop"));
    QVERIFY(entries.contains("videoconverter-dvd-ripper.desktop"));
    for (const QString& entry : entries) {
        QString out;
        const QString path = prefix_.path() + "/share/applications/" + entry;
        QCOMPARE(runTool("desktop-file-validate", {path}, &out), 0);
        // Warnings can leave the exit code at zero, so any output at all fails the entry.
        QVERIFY2(out.isEmpty(), qPrintable(out));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Takes the first blank-separated word after "Exec=" as the launcher name, which must
        // exist and be executable in the prefix's bin directory.
        const QString launcher = text.section("Exec=", 1).section(' ', 0, 0);
        QVERIFY2(QFileInfo(prefix_.path() + "/bin/" + launcher).isExecutable(), qPrintable(entry));
        QVERIFY(text.contains("Categories=AudioVideo;Video;AudioVideoEditing;"));
    }
}

void TestInstall::launchersStartTheirEdition_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QString>("edition");
    // Each launcher name, and the edition name its settings file is expected to carry.
    QTest::newRow("general") << "video-converter" << "Video Converter";
    QTest::newRow("avi") << "avi-converter" << "AVI Converter";
    QTest::newRow("dvd") << "vemra-dvd-ripper" << "vemra DVD Ripper";
}

void TestInstall::launchersStartTheirEdition()
{
    QFETCH(QString, launcher);
    QFETCH(QString, edition);
    QTemporaryDir home;
    QProcess program;
    // The fresh home keeps each run's settings file apart for the check below.
    QProcessEnvironment env = xwindows::programEnvironment(home.path());
    env.insert("PATH", prefix_.path() + "/bin:" + env.value("PATH"));
    program.setProcessEnvironment(env);
    // exec turns the shell process itself into the launcher, so the process id used below is the
    // launcher's, not bash's; launching by name exercises the PATH lookup into the prefix.
    program.start("bash", {"-c", "exec " + launcher});  // by name, through PATH
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!xwindows::viewableWindow("Video Converter").isEmpty(), 20000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // The program must end within 15 s of SIGTERM.
    QVERIFY(program.waitForFinished(15000));
    // The settings file carries the name the program ran under: the edition's.
    QVERIFY(QFile::exists(home.path() + "/config/videoconverter/" + edition + ".ini"));
}

VC_TEST_MAIN(TestInstall)
#include "tst_install.moc"
