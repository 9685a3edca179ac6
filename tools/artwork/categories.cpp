// The category pictures "images/main/1.bmp" .. "14.bmp" shown beside the profile name: a
// rounded tile in the window's theme with a filled device or media glyph, drawn at 40x40, the
// size of the picture box, so nothing is blurred by scaling.
#include "tools/artwork/Artwork.h"
#include "face/Theme.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace artwork {

namespace {

// Draws the fourteen category pictures at the 40x40 placed size set by Size, which every
// coordinate below assumes. categoryIcon fills an opaque canvas, lays the shared rounded tile,
// then picks one glyph by number. Glyphs are built from filled shapes with no outline in the three
// theme colours below. drawCategoryIcons writes each glyph once per entry of Scales, through
// scaledPath and formatFor.
constexpr int Size = 40;

// Colours of the glyphs: the device body, its screen and its lit parts.
const QColor Body = theme::Text;
const QColor Screen = theme::Background;
const QColor Lit = theme::Accent;

// The 1-pixel border is centred on the 0.5 offsets and spans Size - 1, so the whole stroke stays
// inside the 40x40 canvas instead of being cut in half at the edges.
void tile(QPainter& p)
{
    QLinearGradient g(0, 0, 0, Size);
    g.setColorAt(0, theme::PanelLight);
    g.setColorAt(1, theme::Panel);
    p.setPen(QPen(theme::Border, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, Size - 1, Size - 1), 6, 6);
}

void box(QPainter& p, const QRectF& r, const QColor& fill, qreal radius = 0)
{
    // Turning off the pen here also leaves it off for later drawEllipse and drawPath calls in the
    // glyphs, which rely on that to fill without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
}

void label(QPainter& p, const QRectF& r, const QString& text, int pixels, const QColor& colour)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size is in placed pixels, so on a scale-2 canvas the device pixel ratio doubles
    // the text along with the shapes.
    f.setPixelSize(pixels);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void filmStrip(QPainter& p)
{
    box(p, QRectF(6, 9, 28, 22), Body, 2);
    box(p, QRectF(10, 13, 20, 14), Lit);
    // Five sprocket holes spaced 5.4 apart, running from x 7.5 to 29.1 + 2.6 = 31.7. They sit in
    // the body's top and bottom margins (y 10 and 28), outside the lit frame at y 13..27.
    for (int i = 0; i < 5; ++i) {
        box(p, QRectF(7.5 + i * 5.4, 10, 2.6, 2), Screen);
        box(p, QRectF(7.5 + i * 5.4, 28, 2.6, 2), Screen);
    }
    QPainterPath play;
    play.moveTo(17, 16);
    play.lineTo(24, 20);
    play.lineTo(17, 24);
    play.closeSubpath();
    p.setBrush(Body);
    p.drawPath(play);
}

void note(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Lit);
    p.drawEllipse(QRectF(8, 24, 9, 7));
    p.drawEllipse(QRectF(22, 21, 9, 7));
    box(p, QRectF(15, 9, 2.4, 19), Lit);
    box(p, QRectF(29, 6, 2.4, 19), Lit);
    // The beam joins the tops of the two stems. Its right edge at 31.4 is the second stem's x 29
    // plus its width 2.4.
    QPainterPath beam;
    beam.moveTo(15, 9);
    beam.lineTo(31.4, 6);
    beam.lineTo(31.4, 10.5);
    beam.lineTo(15, 13.5);
    beam.closeSubpath();
    p.drawPath(beam);
}

void wheelPlayer(QPainter& p)
{
    box(p, QRectF(11, 4, 18, 32), Body, 4);
    box(p, QRectF(13.5, 7, 13, 10), Lit, 1);
    p.setBrush(Screen);
    p.drawEllipse(QRectF(14, 20, 12, 12));
    p.setBrush(Body);
    p.drawEllipse(QRectF(17.5, 23.5, 5, 5));
}

void touchPhone(QPainter& p)
{
    box(p, QRectF(11, 3, 18, 34), Body, 4);
    box(p, QRectF(13, 7, 14, 24), Lit, 1);
    p.setBrush(Screen);
    p.drawEllipse(QRectF(18, 32, 4, 3.5));
}

void keyboardPhone(QPainter& p)
{
    box(p, QRectF(10, 3, 20, 34), Body, 3);
    box(p, QRectF(12, 6, 16, 15), Lit, 1);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            box(p, QRectF(12.5 + k * 4, 24 + r * 3.8, 2.6, 2.4), Screen);
}

void screenOnBox(QPainter& p, bool hd)
{
    box(p, QRectF(4, 6, 32, 21), Body, 2);
    // The HD variant inverts the screen, leaving it dark so the label can be drawn in the lit
    // colour over the same rectangle.
    box(p, QRectF(6, 8, 28, 17), hd ? Screen : Lit);
    box(p, QRectF(17, 27, 6, 4), Body);
    box(p, QRectF(12, 31, 16, 2.5), Body, 1);
    if (hd)
        label(p, QRectF(6, 8, 28, 17), QStringLiteral("HD"), 12, Lit);
}

void handheldConsole(QPainter& p)
{
    box(p, QRectF(2, 12, 36, 17), Body, 8);
    box(p, QRectF(11, 14, 18, 13), Lit, 1);
    box(p, QRectF(4.5, 19.5, 5, 1.8), Screen);
    box(p, QRectF(6.1, 17.9, 1.8, 5), Screen);
    p.setBrush(Screen);
    p.drawEllipse(QRectF(31, 17, 2.6, 2.6));
    p.drawEllipse(QRectF(33.5, 20.5, 2.6, 2.6));
}

void gamePad(QPainter& p)
{
    QPainterPath pad;
    pad.addRoundedRect(QRectF(4, 12, 32, 14), 7, 7);
    pad.addEllipse(QRectF(4, 16, 11, 15));
    pad.addEllipse(QRectF(25, 16, 11, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Body);
    // The three subpaths overlap, and under the path's default odd-even fill the overlaps would
    // show as holes. simplified() merges them into one outline that fills solid.
    p.drawPath(pad.simplified());
    box(p, QRectF(8, 18.2, 7, 2.4), Screen);
    box(p, QRectF(10.3, 15.9, 2.4, 7), Screen);
    p.setBrush(Lit);
    p.drawEllipse(QRectF(26, 15.5, 3.4, 3.4));
    p.drawEllipse(QRectF(29.5, 19, 3.4, 3.4));
}

void handset(QPainter& p)
{
    box(p, QRectF(12, 3, 16, 34), Body, 3);
    box(p, QRectF(13.5, 6, 13, 11), Lit, 1);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            box(p, QRectF(14.5 + k * 4, 20 + r * 4, 3, 2.6), Screen, 0.8);
}

void pocketComputer(QPainter& p)
{
    box(p, QRectF(8, 3, 20, 34), Body, 3);
    box(p, QRectF(10, 6, 16, 20), Lit, 1);
    for (int k = 0; k < 3; ++k)
        box(p, QRectF(11 + k * 5.3, 29.5, 3.6, 3), Screen, 1);
    box(p, QRectF(31, 5, 2.2, 28), Body, 1);
}

void mediaPlayer(QPainter& p)
{
    box(p, QRectF(3, 9, 34, 22), Body, 4);
    box(p, QRectF(6, 12, 22, 16), Lit, 1);
    p.setBrush(Screen);
    p.drawEllipse(QRectF(29.5, 15.5, 6, 6));
    box(p, QRectF(30, 24, 5, 2), Screen);
}

void flash(QPainter& p)
{
    box(p, QRectF(5, 5, 30, 30), Body, 6);
    QPainterPath bolt;
    bolt.moveTo(23, 8);
    bolt.lineTo(12, 22);
    bolt.lineTo(19, 22);
    bolt.lineTo(16, 32);
    bolt.lineTo(28, 17);
    bolt.lineTo(21, 17);
    bolt.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Lit);
    p.drawPath(bolt);
}

void disc(QPainter& p)
{
    p.setPen(Qt::NoPen);
    // The gradient is centred at (16,16), up and left of the disc's centre (20,20), so the shading
    // runs off-centre across the face.
    QRadialGradient g(QPointF(16, 16), 18);
    g.setColorAt(0, Body);
    g.setColorAt(1, Lit);
    p.setBrush(g);
    p.drawEllipse(QRectF(5, 5, 30, 30));
    p.setBrush(Screen);
    p.drawEllipse(QRectF(16, 16, 8, 8));
    p.setBrush(theme::Panel);
    p.drawEllipse(QRectF(18.5, 18.5, 3, 3));
}

QImage categoryIcon(int category, int scale)
{
    // RGB32 has no alpha, so the canvas is filled first. The corners outside the tile's rounded
    // edge then show the window background rather than undefined pixels.
    QImage image = scaledCanvas(QSize(Size, Size), scale, QImage::Format_RGB32);
    image.fill(theme::Background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    tile(p);
    switch (category) {
    case 1: filmStrip(p); break;            // general video
    case 2: note(p); break;                 // audio
    case 3: wheelPlayer(p); break;          // iPod
    case 4: touchPhone(p); break;           // iPhone
    case 5: keyboardPhone(p); break;        // GPhone
    case 6: screenOnBox(p, false); break;   // Apple TV
    case 7: handheldConsole(p); break;      // PSP / PS3
    case 8: gamePad(p); break;              // Xbox 360
    case 9: handset(p); break;              // mobile phones
    case 10: pocketComputer(p); break;      // Windows Mobile
    case 11: mediaPlayer(p); break;         // portable media players
    case 12: screenOnBox(p, true); break;   // HD
    case 13: flash(p); break;               // Flash animation
    // Any number outside 1..13, not only 14, falls through to the disc.
    default: disc(p); break;                // 14: discs
    }
    return image;
}

} // namespace

bool drawCategoryIcons(const QString& out)
{
    const QString dir = out + QStringLiteral("images/main/");
    // Fails immediately if the folder cannot be made, before any picture is attempted.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "artwork: cannot create %s\n", qPrintable(dir));
        return false;
    }
    bool ok = true;
    // All scale-1 pictures are written before the scale-2 ones. A failed save is reported but does
    // not stop the loop, so every file is tried and one failure makes the result false.
    for (int scale : Scales)
        for (int c = 1; c <= 14; ++c) {
            const QString path = scaledPath(dir + QStringLiteral("%1.bmp").arg(c), scale);
            // At scale 1 this writes "c.bmp" as BMP. At scale 2 it writes PNG to the path
            // scaledPath derives.
            if (!categoryIcon(c, scale).save(path, formatFor("BMP", scale))) {
                std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
                ok = false;
            }
        }
    return ok;
}

} // namespace artwork
