// The inputs of an add command as plain data: a path as the command line or a file manager gives
// it, and the files "Add Folder" takes from a folder, in the order they are added.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sources {

// A path from the command line or a file manager, made absolute (the transcoder runs in the
// program directory, so a relative path would name another file there). Arguments are paths:
// only an absolute file URL, as a desktop file may pass, is read as a URL ("file:x.avi" is a
// file of that name). The URL's bytes are decoded as a name from the system would be.
QString ArgumentPath(const QString& path);

// The files the folder command takes from `folder` (not its subfolders), in name order ignoring
// case, as full paths; names that are not UTF-8 join at the end, to be named in the add report.
// nullopt when the folder cannot be read.
std::optional<QStringList> FolderEntries(const QString& folder, bool singleFormatMode, const QString& editionFilter);

// Why the folder command took nothing from a folder it could not read.
inline const QString FolderUnreadable = QStringLiteral("the folder cannot be read");

} // namespace sources
