// The program's pictures at the screen's density. The artwork comes in two sets (see
// face/PictureSets.h): a screen above ratio 1 (a high-density monitor, QT_SCALE_FACTOR=2) gets
// the double-size one, marked with its ratio so it draws in the same place and size, sharper.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace pictures {

// The picture in `file` for a screen of `devicePixelRatio`: its double-size variant when the
// ratio is above 1 and that variant is exactly twice the plain picture's size; else the plain
// picture (null when it does not read).
QImage read(const QString& file, qreal devicePixelRatio);

// The program's window icon at the few sizes window managers draw (16 to 64 px, from
// icons/hicolor/ of the program directory): Qt picks the one for the screen.
QIcon programIcon(const QString& programDir, bool dvdEdition);

} // namespace pictures
