// The two sets of every picture the artwork generator draws and the program reads: "name.ext"
// at the size it is placed, and "name@2x.png" at twice that size for screens of device pixel
// ratio 2 (a PNG whatever the plain picture's format: a BMP four times the size would weigh
// four times as much). The desktop icons follow the icon theme's folders instead ("NxN@2").
#pragma once

#include <QString>

namespace face {

// "dir/name@2x.png" for "dir/name.ext" (or for "dir/name" without an extension).
inline QString doubleSizeFile(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString stem = dot < 0 || dot < file.lastIndexOf(u'/') ? file : file.left(dot);
    return stem + QStringLiteral("@2x.png");
}

} // namespace face
