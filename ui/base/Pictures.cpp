#include "ui/base/Pictures.h"

#include "face/PictureSets.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace pictures {

QImage read(const QString& file, qreal devicePixelRatio)
{
    // Only regular files: a FIFO or a device named as a picture would hold the program up.
    if (!QFileInfo(file).isFile())
        return {};
    if (devicePixelRatio > 1 && QFileInfo(face::doubleSizeFile(file)).isFile()) {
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
    QIcon icon;
    const QString name = dvdEdition ? QStringLiteral("videoconverter-dvd.png") : QStringLiteral("videoconverter.png");
    const QDir hicolor(programDir + QStringLiteral("icons/hicolor"));
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = hicolor.filePath(size + QStringLiteral("/apps/") + name);
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

} // namespace pictures
