/*
 * Turns each argument into a shell word that reads back as the same bytes, and joins a program and
 * its arguments into one command line built from those words.
 */
#include "cli/ShellQuote.h"

#include <QFile>

namespace cli {

QByteArray ShellQuote(const QByteArray& arg)
{
    static const QByteArray bare = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
    // An empty argument is not plain, so it comes back as '' and still counts as one word.
    bool plain = !arg.isEmpty();
    for (const char c : arg)
        plain = plain && bare.contains(c);
    if (plain)
        return arg;
    QByteArray q = "'";
    for (const char c : arg) {
        // The quote is closed, escaped, then reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + '\'';
}

QByteArray ShellCommandLine(const QString& program, const QStringList& args)
{
    QByteArray line = ShellQuote(QFile::encodeName(program));
    for (const QString& a : args)
        line += ' ' + ShellQuote(QFile::encodeName(a));
    return line;
}

} // namespace cli
