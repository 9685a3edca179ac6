/*
 * Works out the program's folder and its settings and state folders from the executable's location
 * and the XDG environment variables. It also derives the settings and job list file names from the
 * name the program was started under.
 */
#include "platform/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace paths {

QString programDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString invocationName(const QString& argv0)
{
    return QFileInfo(argv0).fileName();
}

QString exeBaseName(const QString& exeFileName)
{
    // Four characters are cut, the length of ".exe", so "Setup.EXE" gives "Setup".
    if (exeFileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return exeFileName.left(exeFileName.size() - 4);
    return exeFileName;
}

QString settingsDir()
{
    // An empty variable is treated like an unset one, and both fall back to the default under the
    // home folder.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/videoconverter/");
}

QString stateDir()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/videoconverter/");
}

QString jobListName(const QString& exeFileName)
{
    QString name = mainIniName(exeFileName);
    // mainIniName always ends in ".ini", so chop(4) leaves the base name: "Video.Converter.exe"
    // gives "Video.ini" and then "Video.list".
    name.chop(4);
    return name + QStringLiteral(".list");
}

QString mainIniName(const QString& exeFileName)
{
    const QString base = exeBaseName(exeFileName);
    const qsizetype dot = base.lastIndexOf(u'.');
    return (dot >= 0 ? base.left(dot) : base) + QStringLiteral(".ini");
}

QString profileIniName(const QString& exeFileName)
{
    return QStringLiteral("pro ") + mainIniName(exeFileName);
}

QString defaultOutputFolder()
{
    return QDir::homePath() + QStringLiteral("/My Video/");
}

} // namespace paths
