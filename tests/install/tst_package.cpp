// The Debian package: built with CPack, it holds the program, launchers and entries, and
// depends on the runtime libraries it links plus ffmpeg and its AMR-capable codecs. lintian
// finds no error and no warning in it.
#include "tests/support/TestMain.h"

#include <QProcess>

namespace {

// Returns the merged output whatever the exit status; a run past 800000 ms is not reported, and
// its missing output then fails the checks that follow.
QString runTool(const QString& program, const QStringList& args, const QString& dir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(800000);
    return QString::fromUtf8(p.readAll());
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void debianPackage();
};

void TestPackage::debianPackage()
{
    QTemporaryDir out;
    // cpack runs in the build directory and writes into the temporary folder, which must end up
    // holding exactly one .deb.
    const QString log = runTool("cpack", {"-G", "DEB", "-B", out.path()}, VC_BINARY_DIR);
    const QStringList debs = QDir(out.path()).entryList({"*.deb"});
    QVERIFY2(debs.size() == 1, qPrintable(log));
    const QString deb = out.path() + "/" + debs.first();

    // Prints only the Depends field; each name is checked as a substring of that field.
    const QString depends = runTool("dpkg-deb", {"-f", deb, "Depends"});
    for (const char* package : {"libqt6widgets6", "libmpv2", "libdvdread8", "ffmpeg", "libavcodec-extra"})
        QVERIFY2(depends.contains(package), qPrintable(depends));

    const QString contents = runTool("dpkg-deb", {"-c", deb});
    // The listing shows symlinks as "name -> target", so these entries also pin where each link
    // points.
    for (const char* file : {"./usr/bin/avi-converter", "./usr/lib/videoconverter/Video Converter",
                             "./usr/bin/videoconverter-cli -> ../lib/videoconverter/videoconverter-cli",
                             "./usr/lib/videoconverter/videoconverter-cli", "./usr/share/man/man1/videoconverter-cli.1.gz",
                             "./usr/share/man/man1/avi-converter.1.gz -> videoconverter.1.gz",
                             "./usr/share/doc/videoconverter/copyright", "./usr/share/doc/videoconverter/changelog.gz",
                             "./usr/lib/videoconverter/DVD Ripper", "./usr/share/applications/videoconverter-dvd-ripper.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/videoconverter.png"})
        QVERIFY2(contents.contains(file), file);

    // Every tag lintian reports, errors (E:) and warnings (W:) alike, fails the package.
    QProcess lintian;
    lintian.setProcessChannelMode(QProcess::MergedChannels);
    lintian.start(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb});
    // A lintian that cannot start skips the test instead of failing it.
    if (!lintian.waitForStarted())
        QSKIP("lintian is not installed (Debian package lintian)");
    QVERIFY(lintian.waitForFinished(600000));
    const QString said = QString::fromUtf8(lintian.readAll());
    // Both the exit status of --fail-on and any "E: " or "W: " tag in the output fail the package.
    QVERIFY2(lintian.exitCode() == 0 && !said.contains(QLatin1String("E: ")) && !said.contains(QLatin1String("W: ")), qPrintable(said));
}

VC_TEST_MAIN(TestPackage)
#include "tst_package.moc"
