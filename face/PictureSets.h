// The two sets of every picture the artwork generator draws and the program reads: "name.ext"
// at the size it is placed, and "name@2x.ext" at twice that size for screens of device pixel
// ratio 2. The desktop icons follow the icon theme's folders instead ("NxN@2").
#pragma once

#include <QString>

namespace face {

// "dir/name@2x.ext" for "dir/name.ext" ("dir/name@2x" for a name without an extension).
inline QString doubleSizeFile(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot < 0 || dot < file.lastIndexOf(u'/'))
        return file + QStringLiteral("@2x");
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

} // namespace face
