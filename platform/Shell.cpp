/*
 * Each public action first calls record to decide whether to skip the real work. When VC_SHELL_LOG
 * is set it appends a line to that log, and under VC_TEST it prints the action to stderr. Only
 * otherwise does it start xdg-open, send a desktop notification or ask logind to power off.
 * Processes are started detached, so the program never waits for them.
 */
#include "platform/Shell.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <cstdio>

namespace shell {
namespace {

// True when the action was recorded (or suppressed under test) and must not run.
bool record(const char* action, const QString& arg)
{
    // The log takes precedence over VC_TEST. Each entry is one line, with the action and its
    // argument separated by a tab, and the action counts as recorded even when the log cannot be
    // opened.
    const QString log = recordingLog();
    if (!log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(QByteArray(action) + '\t' + arg.toUtf8() + '\n');
        return true;
    }
    if (qEnvironmentVariableIsSet("VC_TEST")) {
        std::fprintf(stderr, "shell action suppressed under test: %s %s\n", action, qPrintable(arg));
        return true;
    }
    return false;
}

void xdgOpen(const QString& target)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace

QString recordingLog()
{
    return qEnvironmentVariable("VC_SHELL_LOG");
}

void openFolder(const QString& path)
{
    if (record("open-folder", path))
        return;
    // xdg-open is given the folder as a file URL built from the local path.
    xdgOpen(QUrl::fromLocalFile(path).toString());
}

void openUrl(const QString& url)
{
    if (record("open-url", url))
        return;
    xdgOpen(url);
}

void notify(const QString& title, const QString& body)
{
    if (record("notify", title + u'\t' + body))
        return;
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus());
    if (!service.isValid())
        return;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout);
    // no reply is awaited, so a slow service never holds the window.
    service.asyncCall(QStringLiteral("Notify"), title, 0u, QStringLiteral("videoconverter"), title, body, QStringList(),
                      QVariantMap(), -1);
}

void powerOff()
{
    if (record("power-off", QString()))
        return;
    QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (logind.isValid()) {
        // The false argument is PowerOff's interactive flag. An invalid interface or an error
        // reply falls through to systemctl.
        const QDBusMessage reply = logind.call(QStringLiteral("PowerOff"), false);
        if (reply.type() != QDBusMessage::ErrorMessage)
            return;
    }
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

} // namespace shell
