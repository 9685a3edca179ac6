// The program's pictures at the screen's density. The artwork comes in two sets: "name.ext" at
// the size it is placed, and "name@2x.ext" at twice that size for screens of device pixel ratio
// 2 (QT_SCALE_FACTOR=2, a high-density monitor). A screen above ratio 1 gets the larger one,
// marked with its ratio so it draws in the same place and size, only sharper.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace pictures {

// "dir/name@2x.ext" for "dir/name.ext".
QString doubleSizeFile(const QString& file);

// The picture in `file` for a screen of `devicePixelRatio`: its double-size variant when the
// ratio is above 1 and that variant is exactly twice the plain picture's size; else the plain
// picture (null when it does not read).
QImage read(const QString& file, qreal devicePixelRatio);

// The program's icon at every size drawn for it (icons/hicolor/ of the program directory, the
// sizes for ratio 2 included): Qt picks the one for the screen.
QIcon programIcon(const QString& programDir, bool dvdEdition);

} // namespace pictures
