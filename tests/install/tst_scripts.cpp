// The set-up script run with a stand-in apt-get (and sudo) on PATH that records its calls: a
// package list whose packages are all installed (as dpkg-query says) fetches and installs
// nothing; a list with a missing package installs that one alone.
#include "tests/support/CoreTestMain.h"

#include <QFile>
#include <QProcess>

class TestScripts : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& text, bool executable = false)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

private slots:
    void installsOnlyWhatIsMissing_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("calls");  // what apt-get was asked, one call a line
        QTest::newRow("everything installed") << QByteArray("# present\ncoreutils dpkg\nbash\n") << "";
        QTest::newRow("one missing") << QByteArray("coreutils\nvc-no-such-package # never installed\n")
                                     << "update\ninstall -y --no-install-recommends vc-no-such-package\n";
    }

    void installsOnlyWhatIsMissing()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, calls);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("scripts/packages")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QFile::copy(QStringLiteral(VC_SOURCE_DIR "/scripts/install-deps.sh"), dir.path() + QStringLiteral("/scripts/install-deps.sh")));
        writeFile(dir.path() + QStringLiteral("/scripts/packages/a.txt"), list);
        const QString log = dir.path() + QStringLiteral("/apt.log");
        writeFile(dir.path() + QStringLiteral("/bin/apt-get"), "#!/bin/sh\necho \"$*\" >>\"$APT_LOG\"\n", true);
        writeFile(dir.path() + QStringLiteral("/bin/sudo"), "#!/bin/sh\nexec \"$@\"\n", true);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), dir.path() + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("APT_LOG"), log);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {dir.path() + QStringLiteral("/scripts/install-deps.sh")});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        QFile f(log);
        QCOMPARE(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(), calls);
    }
};

VC_CORE_TEST_MAIN(TestScripts)
#include "tst_scripts.moc"
