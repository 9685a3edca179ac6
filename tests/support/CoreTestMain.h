// Test entry point of a test without widgets (QCoreApplication; links Qt Core and Qt Test only):
// before Qt starts, HOME and XDG_CONFIG_HOME point into a fresh temporary folder and shell
// actions are recorded to a log there, so no test writes outside its folder, opens a browser or
// powers the machine off. Window tests use TestMain.h.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace vctest {

// The temporary home of the running test.
inline QString& home()
{
    static QString h;
    return h;
}

inline QString shellLog()
{
    return home() + QStringLiteral("/shell.log");
}

inline void prepareEnvironment(QTemporaryDir& dir)
{
    home() = dir.path();
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state")).toUtf8());
    qputenv("XDG_CACHE_HOME", (dir.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/runtime")).toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(dir.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("VC_SHELL_LOG", shellLog().toUtf8());
    qputenv("VC_TEST", "1");
}

} // namespace vctest

// main() of a test: the environment first, then the application object App, then the tests.
#define VC_TEST_MAIN_WITH(App, TestObject)                                                                             \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir vcTestHome;                                                                                      \
        vctest::prepareEnvironment(vcTestHome);                                                                        \
        App app(argc, argv);                                                                                           \
        TestObject tc;                                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define VC_CORE_TEST_MAIN(TestObject) VC_TEST_MAIN_WITH(QCoreApplication, TestObject)
