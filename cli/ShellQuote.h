// Command lines for a POSIX shell: each argument comes back to the program exactly as it was,
// whatever it holds ($(...), backquotes, quotes, newlines, a leading "-", bytes that are not UTF-8).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cli {

// One argument as a shell word: left bare when it holds only characters no shell treats
// specially, else in single quotes, each single quote written as '\''.
QByteArray ShellQuote(const QByteArray& arg);

// The program and its arguments as one line (file names in the system's encoding).
QByteArray ShellCommandLine(const QString& program, const QStringList& args);

} // namespace cli
