#include "ui/base/Pictures.h"

#include "face/PictureSets.h"

#include <QDir>
#include <QImageReader>

namespace pictures {

QImage read(const QString& file, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        QImage sharp(face::doubleSizeFile(file));
        // A variant of another size would draw the picture at the wrong size: the plain one then.
        if (!sharp.isNull() && sharp.size() == QImageReader(file).size() * 2) {
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    return QImage(file);
}

QIcon programIcon(const QString& programDir, bool dvdEdition)
{
    // The sizes window managers and task bars ask for, at ratio 1 and 2. Each size named up
    // front: a file is only read when that size is drawn, and the window manager is handed
    // these few rather than every size down to 512 px (each decoded and sent at start).
    static const int sizes[] = {16, 24, 32, 48, 64};
    QIcon icon;
    const QString name = dvdEdition ? QStringLiteral("videoconverter-dvd.png") : QStringLiteral("videoconverter.png");
    const QString hicolor = programDir + QStringLiteral("icons/hicolor/");
    for (const int size : sizes) {
        const QString file = hicolor + QStringLiteral("%1x%1/apps/").arg(size) + name;
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace pictures
