// INI files with private-profile semantics, settings names and shell recording.
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "platform/Shell.h"
#include "tests/support/FullDisk.h"
#include "tests/support/CoreTestMain.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// QVERIFY in a void helper only returns from the helper, so a failed open still lets the calling
// test continue. The QFile closes when it goes out of scope, so the bytes are on disk before the
// caller reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare the same.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in for the desktop's notification service: it keeps what it is sent.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One entry per Notify call: app, replaces id, icon, summary and body joined with '|'.
    // Actions, hints and timeout are not recorded.
    QStringList received;

public slots:
    // Exported as a D-Bus method by ExportAllSlots in notificationsGoOverDBus. The returned 1 is
    // the notification id the caller receives.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        received << QStringList{app, QString::number(replaces), icon, summary, body}.join(u'|');
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        return 1;
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void readsWhatItWrites();
    void integers_data();
    void integers();
    void firstSectionAndKeyWin();
    void keepsWhatItDoesNotUnderstand();
    void damagedFilesGiveDefaults();
    void unreadableOrUnwritableFails();
    void fullDiskKeepsTheOldFile();
    void namesAsBytes_data();
    void namesAsBytes();
    void iniNames_data();
    void iniNames();
    void shellActionsAreRecorded();
    void notificationsGoOverDBus();
};

// Sections and keys match without regard to case. The expected text shows that a rewrite keeps the
// section header as first written ([output]) but takes the key's new spelling (PATH). New sections
// are appended in the order of their first write, with \n line ends, and false is stored as 0.
void TestPlatform::readsWhatItWrites()
{
    QTemporaryDir dir;
    IniFile ini(dir.path() + "/new/folder/x.ini");  // the folder is created on the first write
    QCOMPARE(ini.readString("output", "path", "def"), QString("def"));
    QVERIFY(ini.writeString("output", "path", "/home/u/My Video/"));
    QVERIFY(ini.writeInt("Profiles", "selcetindex", 7));
    QVERIFY(ini.writeBool("plane", "video", false));
    QVERIFY(ini.writeString("OUTPUT", "PATH", "/x ü/"));  // same key, other case: replaced
    QCOMPARE(ini.readString("output", "path", "def"), QString("/x ü/"));
    QCOMPARE(ini.readInt("PROFILES", "SelcetIndex", 0), 7);
    QCOMPARE(ini.readBool("plane", "video", true), false);
    QCOMPARE(ini.readBool("plane", "audio", true), true);
    QCOMPARE(QString::fromUtf8(readFile(ini.path())), QString("[output]\nPATH=/x ü/\n[Profiles]\nselcetindex=7\n[plane]\nvideo=0\n"));
    QCOMPARE(QDir(dir.path() + "/new/folder").entryList(QDir::Files), QStringList{"x.ini"});  // no temp file left
}

// Every row reads with the default -5, so an expected -5 means the text was rejected. "$FFFFFFFF"
// is taken as a 32-bit pattern (0xFFFFFFFF gives -1). "0x100000000" needs 33 bits and
// "99999999999" exceeds 2147483647, so both fall back to the default, as do trailing junk, a
// fraction, a bare prefix and non-ASCII digits.
void TestPlatform::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("spaces") << "  12  " << 12;
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X") << "0X10" << 16;
    QTest::newRow("dollar") << "$ff" << 255;
    QTest::newRow("hex pattern") << "$FFFFFFFF" << -1;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    QTest::newRow("huge") << "99999999999" << -5;
    QTest::newRow("hex too wide") << "0x100000000" << -5;
    QTest::newRow("garbage") << "12abc" << -5;
    QTest::newRow("empty") << "" << -5;
    QTest::newRow("float") << "1.5" << -5;
    QTest::newRow("bare 0x") << "0x" << -5;
    QTest::newRow("arabic digits") << "٣" << -5;
}

// The value goes through the file as text, so readInt parses exactly what writeString stored.
void TestPlatform::integers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QTemporaryDir dir;
    IniFile ini(dir.path() + "/n.ini");
    QVERIFY(ini.writeString("s", "k", text));
    QCOMPARE(ini.readInt("s", "k", -5), expected);
}

// [a] and [A] are one name, and only the first such section and its first k are read. The new key
// j goes after the last line of that first [a] block, before [b]. The later [A] with j=5 stays
// untouched.
void TestPlatform::firstSectionAndKeyWin()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/dup.ini";
    writeFile(path, "[a]\nk=1\nk=2\n[b]\nk=3\n[A]\nk=4\nj=5\n");
    IniFile ini(path);
    QCOMPARE(ini.readInt("a", "k", 0), 1);
    QCOMPARE(ini.readInt("a", "j", 0), 0);  // only the first section of a name counts
    QVERIFY(ini.writeString("a", "j", "6"));
    QCOMPARE(QString::fromUtf8(readFile(path)), QString("[a]\nk=1\nk=2\nj=6\n[b]\nk=3\n[A]\nk=4\nj=5\n"));
}

// The input uses CRLF and holds lines with no key, an empty key and bytes that are not UTF-8.
// Lines the parser skips must survive a write. The check for selcetindex=3 followed by BisSingle=0
// expects a bare \n between the two, so the CR of the old line is not kept there.
void TestPlatform::keepsWhatItDoesNotUnderstand()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/junk.ini";
    const QByteArray junk("; a comment\r\nno equals sign here\r\n[profiles]\r\n\x01\x02\xff binary\r\n=novalue\r\nselcetindex=3\r\n");
    writeFile(path, junk);
    IniFile ini(path);
    QCOMPARE(ini.readInt("profiles", "selcetindex", 1), 3);
    QVERIFY(ini.writeInt("profiles", "BisSingle", 0));
    const QByteArray after = readFile(path);
    QVERIFY(after.contains("; a comment"));
    QVERIFY(after.contains("no equals sign here"));
    QVERIFY(after.contains("=novalue"));
    QVERIFY(after.contains("selcetindex=3\nBisSingle=0"));
}

// 7919 is odd, so i * 7919 % 256 runs through all 256 byte values in every 256 bytes: NUL, CR, '['
// and '=' all occur. The tail adds an unclosed header, a key with no '=' and an empty section
// name. None of these may yield a value.
void TestPlatform::damagedFilesGiveDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/bad.ini";
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(char(i * 7919 % 256));
    writeFile(path, bytes + "\n[output\npath\n[]=x\n");
    IniFile ini(path);
    QCOMPARE(ini.readString("output", "path", "def"), QString("def"));
    QCOMPARE(ini.readInt("profiles", "selcetindex", 1), 1);
}

// Both cases must fail without changing what is already on disk.
void TestPlatform::unreadableOrUnwritableFails()
{
    QTemporaryDir dir;
    // A folder in place of the file: it cannot be read, so a write must not replace it.
    QVERIFY(QDir(dir.path()).mkpath("folder.ini"));
    IniFile unreadable(dir.path() + "/folder.ini");
    QCOMPARE(unreadable.readInt("s", "k", 9), 9);
    QVERIFY(!unreadable.writeInt("s", "k", 1));
    QVERIFY(QFileInfo(dir.path() + "/folder.ini").isDir());

    // A file where the settings folder should be: the folder cannot be made.
    writeFile(dir.path() + "/blocker", "x");
    IniFile unwritable(dir.path() + "/blocker/sub/x.ini");
    QVERIFY(!unwritable.writeInt("s", "k", 1));
    QCOMPARE(readFile(dir.path() + "/blocker"), QByteArray("x"));
}

// Skips when the fixture cannot mount its small filesystem. After fill() no write may succeed,
// whether it changes an existing key or adds a section, and the old bytes must stay exactly as
// they were.
void TestPlatform::fullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString mount = dir.path() + "/disk";
    fixtures::FullDisk disk(mount);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    const QByteArray before("[output]\npath=/home/u/My Video/\n[profiles]\nselcetsubindex=102\nFinishSelcet=1\n");
    writeFile(mount + "/AVI Converter.ini", before);
    QVERIFY(disk.fill());

    IniFile ini(mount + "/AVI Converter.ini");
    QVERIFY(!ini.writeInt("profiles", "selcetsubindex", 7));    // a key that is there
    QVERIFY(!ini.writeBool("plane", "video", false));           // a new section
    QCOMPARE(readFile(ini.path()), before);
    // QDir::Hidden also lists dot-files, so a leftover hidden temporary file would make this list
    // differ.
    QCOMPARE(QDir(mount).entryList(QDir::Files | QDir::Hidden), (QStringList{"AVI Converter.ini", "filler"}));

    // Room again: the same write goes through.
    QVERIFY(QFile::remove(mount + "/filler"));
    QVERIFY(ini.writeInt("profiles", "selcetsubindex", 7));
    QCOMPARE(ini.readInt("profiles", "selcetsubindex", 0), 7);
    QCOMPARE(ini.readInt("profiles", "FinishSelcet", 0), 1);
}

// An empty "shown" marks valid UTF-8. For invalid input, each row gives the expected U+FFFD count:
// the overlong slash gives two, the encoded surrogate three, the cut-short sequence two, the value
// past U+10FFFF four and the lone continuation byte one.
void TestPlatform::namesAsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");  // as a message shows it; "" = the name is valid UTF-8
    QTest::newRow("ascii") << QByteArray("clip.avi") << "";
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9.avi") << "";
    QTest::newRow("beyond the basic plane") << QByteArray("\xf0\x9f\x98\x80.avi") << "";
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.avi") << "caf\ufffd.avi";
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << "a\ufffd\ufffd";
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << "\ufffd\ufffd\ufffd";
    QTest::newRow("cut short") << QByteArray("a\xe2\x82") << "a\ufffd\ufffd";
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "\ufffd\ufffd\ufffd\ufffd";
    QTest::newRow("lone continuation") << QByteArray("\x80x") << "\ufffdx";
}

// Valid names must round-trip to the same bytes. Invalid ones are flagged by hasStrayBytes and
// shown with replacement characters.
void TestPlatform::namesAsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = filenames::fromBytes(bytes);
    QCOMPARE(filenames::hasStrayBytes(name), !shown.isEmpty());
    QCOMPARE(filenames::forDisplay(name), shown.isEmpty() ? QString::fromUtf8(bytes) : shown);
    if (shown.isEmpty())
        QCOMPARE(name.toUtf8(), bytes);

    // On disk: a name that is not UTF-8 is found, and refused with its reason.
    QTemporaryDir dir;
    // A normal file sits beside the odd one, so strayEntries must list only names that are not
    // UTF-8.
    QVERIFY(QFile(dir.path() + "/plain.avi").open(QIODevice::WriteOnly));
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + bytes;
    // The C library creates the file from raw bytes. A QString path would have to be re-encoded,
    // so invalid names could not be made this way.
    FILE* f = std::fopen(path.constData(), "w");
    QVERIFY(f);
    std::fclose(f);
    // The temporary folder cannot remove what Qt's listing does not show.
    const auto removeIt = qScopeGuard([&] { std::remove(path.constData()); });
    QCOMPARE(filenames::strayEntries(dir.path()), shown.isEmpty() ? QStringList() : QStringList{name});
    QCOMPARE(filenames::unusableSourceReason(filenames::fromBytes(path)),
             shown.isEmpty() ? std::nullopt : std::optional(filenames::NotUtf8Reason));
}

// Everything from the first dot of the last path component is dropped ("Video.Converter.exe"
// becomes "Video"). The profile file adds the "pro " prefix.
void TestPlatform::iniNames_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("profiles");
    QTest::newRow("link name") << "AVI Converter" << "AVI Converter.ini" << "pro AVI Converter.ini";
    QTest::newRow(".exe") << "AVI Converter.exe" << "AVI Converter.ini" << "pro AVI Converter.ini";
    QTest::newRow(".EXE") << "DVD Ripper.EXE" << "DVD Ripper.ini" << "pro DVD Ripper.ini";
    QTest::newRow("dotted") << "Video.Converter.exe" << "Video.ini" << "pro Video.ini";
    QTest::newRow("dotted link") << "Video.Converter" << "Video.ini" << "pro Video.ini";
}

void TestPlatform::iniNames()
{
    QFETCH(QString, exe);
    QFETCH(QString, main);
    QFETCH(QString, profiles);
    QCOMPARE(paths::mainIniName(exe), main);
    QCOMPARE(paths::profileIniName(exe), profiles);
    QCOMPARE(paths::settingsDir(), vctest::home() + "/config/videoconverter/");
    // The folder name holds a dot and a space, so only the final component may be returned.
    QCOMPARE(paths::invocationName("/opt/some dir.avi/" + exe), exe);
}

// The log is removed first, so it holds only these calls. Each call becomes one line with
// tab-separated fields. power-off has an empty argument, which leaves a trailing tab.
void TestPlatform::shellActionsAreRecorded()
{
    QFile::remove(vctest::shellLog());
    shell::openFolder("/tmp/out dir");
    shell::openUrl("https://example.org/contact.php");
    shell::powerOff();
    shell::notify("Video Converter", "4 converted, 1 failed, 0 stopped");
    QCOMPARE(QString::fromUtf8(readFile(vctest::shellLog())),
             QString("open-folder\t/tmp/out dir\nopen-url\thttps://example.org/contact.php\npower-off\t\n"
                     "notify\tVideo Converter\t4 converted, 1 failed, 0 stopped\n"));
}

// Not recorded, a notification goes to org.freedesktop.Notifications on the session bus: here a
// private bus of the test's own with a stand-in service.
void TestPlatform::notificationsGoOverDBus()
{
    QProcess bus;
    // --nofork keeps the daemon a child process, so kill() ends it. --print-address writes the bus
    // address as the first output line.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!bus.waitForStarted(5000))
        QSKIP("dbus-daemon cannot be started");
    // Runs on every exit, including a failed QVERIFY, so no daemon outlives the test.
    const auto end = qScopeGuard([&] {
        bus.kill();
        bus.waitForFinished(5000);
    });
    QTRY_VERIFY(bus.canReadLine());
    const QByteArray address = bus.readLine().trimmed();
    // Points the session bus at the private daemon before shell::notify connects to it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // A separate named connection owns the well-known name on the same bus. It is dropped by that
    // name at the end.
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("notifications"));
    QVERIFY(service.isConnected());
    NotificationService notifications;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // With VC_SHELL_LOG and VC_TEST cleared, notify goes over D-Bus instead of the log. Both are
    // restored right after the call, so later tests record again.
    const QByteArray log = qgetenv("VC_SHELL_LOG");
    qunsetenv("VC_SHELL_LOG");
    qunsetenv("VC_TEST");
    shell::notify("Video Converter", "4 converted, 1 failed, 0 stopped");
    qputenv("VC_SHELL_LOG", log);
    qputenv("VC_TEST", "1");
    // QTRY_COMPARE spins the event loop, which lets the service connection dispatch the incoming
    // call. The expected line carries replaces id 0 and the icon videoconverter.
    QTRY_COMPARE(notifications.received,
                 QStringList{"Video Converter|0|videoconverter|Video Converter|4 converted, 1 failed, 0 stopped"});
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
}

VC_CORE_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
