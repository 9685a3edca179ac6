/*
 * Turns the inputs of an add command into full paths: ArgumentPath makes one argument absolute,
 * decoding it first when it is a local file URL, and FolderEntries lists one folder and keeps the
 * names the folder filter accepts.
 */
#include "sources/Inputs.h"

#include "platform/FileNames.h"
#include "sources/Filters.h"

#include <QDir>
#include <QUrl>

namespace sources {

QString ArgumentPath(const QString& path)
{
    if (path.startsWith(QLatin1String("file://"))) {
        const QUrl url(path);
        const QString host = url.host();
        if (url.isValid() && url.isLocalFile() && (host.isEmpty() || host == QLatin1String("localhost"))
            && url.path().startsWith(u'/'))
            return filenames::fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    }
    return filenames::absolutePath(path);
}

std::optional<QStringList> FolderEntries(const QString& folder, bool singleFormatMode, const QString& editionFilter)
{
    const QDir dir(folder);
    if (!dir.isReadable())
        return std::nullopt;
    // Names that are not UTF-8 are missing from the toolkit's listing: they join at the end.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase)
                              + filenames::strayEntries(folder);
    QStringList files;
    // The separator is added only when the folder lacks a trailing slash, so "/a" and "/a/" both
    // give "/a/x.avi".
    for (const QString& name : entries)
        if (TakeFolderEntry(name, singleFormatMode, editionFilter))
            files.append(folder.endsWith(u'/') ? folder + name : folder + u'/' + name);
    return files;
}

} // namespace sources
