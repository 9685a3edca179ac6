// The artwork generator's parts. Each draws its pictures below the program directory `out`
// (with a trailing "/") and returns false after printing what went wrong.
//
// Every picture is drawn twice: at the size the program places it, and at twice that size for
// screens of device pixel ratio 2, saved as "name@2x.png" beside "name.ext". Both come from
// the same drawing code: the larger canvas carries the ratio, so the painter scales.
#pragma once

#include "face/PictureSets.h"

#include <QImage>
#include <QLinearGradient>
#include <QString>

namespace artwork {

bool drawCategoryIcons(const QString& out); // images/main/1.bmp .. 14.bmp
bool drawSkin(const QString& out);          // skn.skn and the face's pictures
bool drawPicker(const QString& out);        // images/main/general|move, images/sub/general|move
bool drawIcons(const QString& out);         // desktop icons at several sizes
bool drawDialogArt(const QString& out);     // skin/radio_*.png, skin/message_*.png

inline constexpr int Scales[] = {1, 2};  // see face/PictureSets.h

// "dir/name.ext" for scale 1, "dir/name@2x.png" for scale 2.
inline QString scaledPath(const QString& path, int scale)
{
    return scale == 1 ? path : face::doubleSizeFile(path);
}

// A canvas for a picture of `size` (as placed) at `scale`: painting on it uses placed pixels.
inline QImage scaledCanvas(QSize size, int scale, QImage::Format format)
{
    QImage image(size * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

// A transparent canvas for a picture of `size` at `scale`.
inline QImage clearCanvas(QSize size, int scale)
{
    QImage img = scaledCanvas(size, scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A gradient from `top` to `bottom` of `r`.
inline QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// The picture's rectangle in placed pixels, whatever its scale.
// The format a picture of `scale` is saved in: the plain picture's, a PNG at twice the size.
inline const char* formatFor(const char* plainFormat, int scale)
{
    return scale == 1 ? plainFormat : "PNG";
}

inline QRect placedRect(const QImage& image)
{
    return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
}

} // namespace artwork
