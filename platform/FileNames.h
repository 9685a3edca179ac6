// File names as the system gives them: bytes. The program works in text (UTF-8), so a name that
// is not valid UTF-8 cannot reach the transcoder, the list or the settings intact. Such a name is
// carried as text that keeps each stray byte recognisable, and refused where a file is added,
// with its reason, instead of being lost or silently skipped.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace filenames {

// The reason given for a name that is not valid UTF-8.
inline const QString NotUtf8Reason = QStringLiteral("the file name is not valid UTF-8");

// A name or path given as bytes (the command line, a folder listing, a file URL): UTF-8 text,
// each byte that is no part of valid UTF-8 kept as the lone surrogate U+DC00 + byte.
QString fromBytes(QByteArrayView bytes);

// The bytes a name from fromBytes() was made of: each stray byte back as itself.
QByteArray toBytes(const QString& name);

// The name holds a byte that did not decode (a lone surrogate): the system cannot be given it.
bool hasStrayBytes(const QString& name);

// The name for a message: each stray byte shown as U+FFFD.
QString forDisplay(const QString& name);

// `path` made absolute against the working folder, as text that keeps stray bytes (the
// toolkit's own way passes the name through the system's encoding, which loses them).
QString absolutePath(const QString& path);

// The entries of `folder` whose names are not valid UTF-8, sorted (a directory listing of the
// toolkit leaves them out without a word).
QStringList strayEntries(const QString& folder);

// Why `path` cannot be a source file, decided at once: a name that is not UTF-8, or something
// that is neither a regular file nor a folder (a named pipe would leave a reader waiting, a
// device is no video). nullopt otherwise, also when nothing has that name.
std::optional<QString> unusableSourceReason(const QString& path);

} // namespace filenames
