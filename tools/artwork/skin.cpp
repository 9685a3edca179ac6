// Draws the skin: "skn.skn" and, under skin/, the face of each of the four layouts (file or DVD
// edition, default or vemra brand) with every button's pictures per state, the play bar, the
// about box picture and the drop-down arrows of the style sheet. What stands where, and what
// each object is, comes from the layout tables of face/LayoutTables (built around the controls'
// places, so the controls sit in the wells drawn for them); this file gives it fonts, colours
// and pictures, and measures every label against its place: a text that would not fit fails
// the build.
#include "tools/artwork/Artwork.h"
#include "face/Hints.h"
#include "face/LayoutTables.h"
#include "face/Theme.h"

#include "profiles/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <optional>

namespace artwork {
namespace {

// The window's size in layout pixels; the face image is drawn at W by H, and the skin file gives
// the same numbers as the form's width and height.
constexpr int W = designed::windowWidth;
constexpr int H = designed::windowHeight;
// Every label, caption, hint and button text is drawn and measured in this family; only the play
// time's text object uses the monospaced family below.
const QString Family = QStringLiteral("DejaVu Sans");
const QString MonoFamily = QStringLiteral("DejaVu Sans Mono");

// Colours used only by the icons, badges and buttons drawn here; everything else takes its colours
// from theme.
const QColor Amber(0xf2, 0xb8, 0x4b);
const QColor Green(0x5f, 0xd3, 0x8d);
const QColor Red(0xff, 0x62, 0x62);
const QColor Shadow(0x06, 0x0c, 0x18);

// Every program name the caption and the welcome hint may have to show.
const char* const LongestNames[] = {"vemra Video Converter", "GPhone Video Converter", "iPhone Video Converter",
                                    "iPod Video Converter", "PSP Video Converter"};

// Set by complain and cleared only at the start of drawSkin, so a single complaint anywhere makes
// every later build() and drawSkin() report failure. Drawing goes on after a complaint, so one run
// lists every problem.
bool failed = false;
// drawSkin sets this before each pass; blank() and save() read it, so every picture of a pass is
// drawn and named for the same scale.
int Scale = 1;  // the scale the pictures are being drawn at (see Artwork.h)

void complain(const QString& what)
{
    // Only reports and flags; callers keep drawing with a fallback so the rest of the artwork
    // still comes out.
    std::fprintf(stderr, "artwork (skin): %s\n", qPrintable(what));
    failed = true;
}

QFont font(int pixels, bool bold = false, const QString& family = Family)
{
    // Sizes are set in pixels, not points, so the widths measured here are in the layout's pixel
    // units.
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The largest font from `pixels` down to `minimum` in which `text` fits `size`; a text that
// fits at none is an error of the artwork.
QFont fitted(const QString& text, QSize size, int pixels, bool bold, int minimum, const QString& where)
{
    // Tries each size downwards, one pixel at a time, until both the text's advance and the line
    // height fit. For example, 12 down to 9 tries 12, 11, 10 and 9. When pixels equals minimum,
    // this is a single check at that size.
    for (int px = pixels; px >= minimum; --px) {
        const QFont f = font(px, bold);
        const QFontMetrics m(f);
        if (m.horizontalAdvance(text) <= size.width() && m.height() <= size.height())
            return f;
    }
    // Nothing fitted: the failure is recorded and the smallest font is returned, so the caller can
    // still draw something.
    complain(QStringLiteral("\"%1\" does not fit %2x%3 (%4)").arg(text).arg(size.width()).arg(size.height()).arg(where));
    return font(minimum, bold);
}

QImage blank(QSize size)
{
    // The size is in layout pixels; the current pass's Scale goes along with it.
    return clearCanvas(size, Scale);
}

QColor alpha(QColor c, int a)
{
    // c is taken by value, so the caller's colour is left unchanged.
    c.setAlpha(a);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Icons, drawn into a square box in the given colour (disabled: everything in that colour).

using face::Glyph;
using face::Look;

// The colours an icon is drawn in. When disabled is set, pick() returns fg in place of every
// accent colour, and the shape functions drop their fills, so a disabled icon is a single-colour
// outline.
struct Ink {
    QColor fg;
    bool disabled = false;
    QColor pick(const QColor& c) const { return disabled ? fg : c; }
};

void documentShape(QPainter& p, const QRectF& b, const Ink& ink)
{
    // The page is 62% of the box wide and 82% high; its top-right corner is cut off by fold, which
    // is 32% of the page width. In a 24-pixel box that gives about 14.9 by 19.7 pixels with a
    // 4.8-pixel cut.
    const qreal w = b.width() * 0.62, h = b.height() * 0.82, fold = w * 0.32;
    const QRectF d(b.left() + b.width() * 0.12, b.top() + b.height() * 0.06, w, h);
    QPainterPath path;
    path.moveTo(d.topLeft());
    path.lineTo(d.right() - fold, d.top());
    path.lineTo(d.right(), d.top() + fold);
    path.lineTo(d.bottomRight());
    path.lineTo(d.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(ink.fg, 1.2));
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(vertical(d, QColor(0xf4, 0xf8, 0xff), QColor(0xb8, 0xcc, 0xea))));
    p.drawPath(path);
    p.setPen(QPen(ink.disabled ? ink.fg : QColor(0x5b, 0x7a, 0xa8), 1));
    // Three text lines sit at 45%, 61% and 77% of the page's height, inset 18% of its width on
    // each side.
    for (int i = 0; i < 3; ++i) {
        const qreal y = d.top() + h * (0.45 + i * 0.16);
        p.drawLine(QPointF(d.left() + w * 0.18, y), QPointF(d.right() - w * 0.18, y));
    }
}

void folderShape(QPainter& p, const QRectF& b, const Ink& ink, bool open = false)
{
    // The folder takes 80% by 64% of the box. The back piece, with its tab, is drawn first, and
    // the front flap is drawn over it.
    const QRectF f(b.left() + b.width() * 0.06, b.top() + b.height() * 0.2, b.width() * 0.8, b.height() * 0.64);
    QPainterPath back;
    back.moveTo(f.left(), f.bottom());
    back.lineTo(f.left(), f.top() + 2);
    back.lineTo(f.left() + f.width() * 0.36, f.top() + 2);
    back.lineTo(f.left() + f.width() * 0.44, f.top() + f.height() * 0.16);
    back.lineTo(f.right(), f.top() + f.height() * 0.16);
    back.lineTo(f.right(), f.bottom());
    back.closeSubpath();
    p.setPen(QPen(ink.pick(Amber.darker(160)), 1));
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(Amber.darker(125)));
    p.drawPath(back);
    QPainterPath front;
    // An open folder shifts the flap's top edge right by 14% of the width, so the flap looks
    // tilted away from the back.
    const qreal skew = open ? f.width() * 0.14 : 0;
    front.moveTo(f.left(), f.bottom());
    front.lineTo(f.left() + skew, f.top() + f.height() * 0.34);
    front.lineTo(f.right() + skew, f.top() + f.height() * 0.34);
    front.lineTo(f.right(), f.bottom());
    front.closeSubpath();
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(vertical(f, Amber.lighter(125), Amber)));
    p.setPen(QPen(ink.pick(Amber.darker(150)), 1));
    p.drawPath(front);
}

void badge(QPainter& p, const QRectF& b, const Ink& ink, const QColor& colour, bool plus)
{
    // A circle with a radius of 22% of the box width, kept half a pixel inside the bottom-right
    // corner. Its stroke is at least 1.6 pixels: in a 24-pixel box, r is 5.28 and the stroke is
    // max(1.6, 2.0), which is 2.0.
    const qreal r = b.width() * 0.22;
    const QPointF c(b.right() - r - 0.5, b.bottom() - r - 0.5);
    p.setPen(QPen(ink.pick(colour.darker(160)), 1));
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(colour));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(ink.disabled ? ink.fg : QColor(Qt::white), std::max<qreal>(1.6, r * 0.38), Qt::SolidLine, Qt::RoundCap));
    const qreal a = r * 0.55;
    p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    // The bar across is always drawn; plus adds the upright bar to turn the minus into a plus.
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

// One function per glyph, each drawing into the box b (a square) with the ink given.

void paintAddFiles(QPainter& p, const QRectF& b, const Ink& ink)
{
    // Adding files, adding a folder and removing share their shapes; only the badge's colour and
    // sign differ.
    documentShape(p, b, ink);
    badge(p, b, ink, Green, true);
}

void paintAddFolder(QPainter& p, const QRectF& b, const Ink& ink)
{
    folderShape(p, b, ink);
    badge(p, b, ink, Green, true);
}

void paintRemove(QPainter& p, const QRectF& b, const Ink& ink)
{
    documentShape(p, b, ink);
    badge(p, b, ink, Red, false);
}

// A waste bin.
void paintClear(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    // The bin's body narrows by 5% of the box on each side toward the bottom. The lid and its
    // handle are drawn above it with the same pen and brush.
    const QRectF bin(b.left() + s * 0.22, b.top() + s * 0.3, s * 0.56, s * 0.62);
    p.setPen(QPen(ink.fg, 1.2));
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(vertical(bin, QColor(0xc9, 0xd8, 0xf0), QColor(0x7f, 0x98, 0xc2))));
    QPainterPath body;
    body.moveTo(bin.topLeft());
    body.lineTo(bin.topRight());
    body.lineTo(bin.right() - s * 0.05, bin.bottom());
    body.lineTo(bin.left() + s * 0.05, bin.bottom());
    body.closeSubpath();
    p.drawPath(body);
    p.drawRoundedRect(QRectF(b.left() + s * 0.14, b.top() + s * 0.18, s * 0.72, s * 0.1), 1.5, 1.5);
    p.drawRect(QRectF(c.x() - s * 0.1, b.top() + s * 0.08, s * 0.2, s * 0.1));
    p.setPen(QPen(ink.pick(QColor(0x3c, 0x55, 0x80)), 1.2));
    // Three ribs run down the body at the centre and 12% to either side.
    for (qreal dx : {-0.12, 0.0, 0.12})
        p.drawLine(QPointF(c.x() + s * dx, bin.top() + s * 0.1), QPointF(c.x() + s * dx, bin.bottom() - s * 0.08));
}

// Two arrows chasing round: one thing made into another.
void paintConvert(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    p.setBrush(Qt::NoBrush);
    // Two arcs of 140° each, starting at 20° and at 200°, leave 40° gaps. Qt's arc angles are in
    // sixteenths of a degree, hence the factor of 16.
    const qreal r = s * 0.32;
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.setPen(QPen(ink.fg, s * 0.11, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fg);
    for (int k = 0; k < 2; ++k) {
        const qreal ang = (k == 0 ? 20.0 : 200.0) * M_PI / 180;
        // The arrowheads go at each arc's starting angle. The sine is subtracted because y grows
        // downward while Qt's arc angles run counter-clockwise on screen.
        const QPointF tip(c.x() + r * std::cos(ang), c.y() - r * std::sin(ang));
        // dir mirrors the second head, so the two arrows point opposite ways round the ring.
        const qreal dir = k == 0 ? 1 : -1;
        QPolygonF head;
        head << QPointF(tip.x() - s * 0.15 * dir, tip.y() - s * 0.02 * dir)
             << QPointF(tip.x() + s * 0.15 * dir, tip.y() - s * 0.02 * dir)
             << QPointF(tip.x(), tip.y() + s * 0.16 * dir);
        p.drawPolygon(head);
    }
}

// The stop square: the conversion's in red, the preview's in the ink.
void stopSquare(QPainter& p, const QRectF& b, qreal side, const QBrush& brush)
{
    // side is the square's edge as a fraction of the box width, and the corners round by 6% of
    // that width.
    const QPointF c = b.center();
    const qreal s = b.width();
    const qreal a = s * side;
    const QRectF sq(c.x() - a / 2, c.y() - a / 2, a, a);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(sq, s * 0.06, s * 0.06);
}

void paintStop(QPainter& p, const QRectF& b, const Ink& ink)
{
    // The conversion's stop is red unless disabled and somewhat larger (52%) than the preview's
    // stop (44%), which always takes the ink.
    stopSquare(p, b, 0.52, QBrush(ink.disabled ? ink.fg : Red));
}

void paintStopPlay(QPainter& p, const QRectF& b, const Ink& ink)
{
    stopSquare(p, b, 0.44, QBrush(ink.fg));
}

void paintDisc(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    const qreal r = s * 0.42;
    // The focal point is set up and left of the centre, so the disc's sheen falls toward the top
    // left.
    QRadialGradient g(c, r, QPointF(c.x() - r * 0.3, c.y() - r * 0.4));
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xff));
    g.setColorAt(0.5, QColor(0xa8, 0xc4, 0xf0));
    g.setColorAt(0.8, QColor(0xd8, 0xb8, 0xf8));
    g.setColorAt(1, QColor(0x7f, 0xa6, 0xe0));
    p.setPen(QPen(ink.pick(QColor(0x4b, 0x69, 0x9a)), 1));
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(g));
    p.drawEllipse(c, r, r);
    // The hole is filled with the panel colour, so it reads as a hole on the panel behind it.
    p.setBrush(ink.disabled ? QBrush(Qt::NoBrush) : QBrush(theme::Panel));
    p.drawEllipse(c, r * 0.28, r * 0.28);
    p.setPen(QPen(ink.pick(QColor(255, 255, 255, 150)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r * 0.62, c.y() - r * 0.62, r * 1.24, r * 1.24), 100 * 16, 60 * 16);
}

void paintIfo(QPainter& p, const QRectF& b, const Ink& ink)
{
    // The document is drawn first and a tag carrying "IFO" is laid over its lower right.
    const qreal s = b.width();
    documentShape(p, b, ink);
    const QRectF tag(b.left() + s * 0.3, b.bottom() - s * 0.42, s * 0.66, s * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.disabled ? QBrush(theme::Panel) : QBrush(theme::Accent));
    p.drawRoundedRect(tag, 2, 2);
    p.setPen(ink.disabled ? ink.fg : QColor(Qt::white));
    // The tag's font never goes below 6 pixels; a 24-pixel box gives int(6.72), which is 6.
    p.setFont(font(std::max(6, int(s * 0.28)), true));
    p.drawText(tag, Qt::AlignCenter, QStringLiteral("IFO"));
}

// A title with its chapters below it.
void paintChapter(QPainter& p, const QRectF& b, const Ink& ink)
{
    // Four rows sit at 14%, 34%, 54% and 74% of the box. The first row is the title, unindented
    // and in the accent colour; the three chapters are indented 16% and marked in amber.
    const qreal s = b.width();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const qreal y = b.top() + s * (0.14 + i * 0.2);
        const qreal indent = i == 0 ? 0 : s * 0.16;
        p.setBrush(i == 0 ? QBrush(ink.pick(theme::Accent)) : QBrush(ink.pick(Amber)));
        p.drawEllipse(QRectF(b.left() + s * 0.08 + indent, y, s * 0.13, s * 0.13));
        p.setBrush(ink.fg);
        p.drawRoundedRect(QRectF(b.left() + s * 0.28 + indent, y + s * 0.03, s * 0.62 - indent, s * 0.08), 1, 1);
    }
}

// Scissors.
void paintCutter(QPainter& p, const QRectF& b, const Ink& ink)
{
    // The two blades cross, with their handles, drawn as red rings, at the bottom.
    const qreal s = b.width();
    p.setPen(QPen(ink.fg, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(b.left() + s * 0.3, b.top() + s * 0.62), QPointF(b.right() - s * 0.12, b.top() + s * 0.1));
    p.drawLine(QPointF(b.right() - s * 0.3, b.top() + s * 0.62), QPointF(b.left() + s * 0.12, b.top() + s * 0.1));
    p.setPen(QPen(ink.pick(Red), s * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(b.left() + s * 0.25, b.top() + s * 0.76), s * 0.13, s * 0.13);
    p.drawEllipse(QPointF(b.right() - s * 0.25, b.top() + s * 0.76), s * 0.13, s * 0.13);
}

void paintPlay(QPainter& p, const QRectF& b, const Ink& ink)
{
    // The play triangle is pushed right of centre (-0.2 to +0.28 of the width), so its visual
    // weight sits in the middle.
    const QPointF c = b.center();
    const qreal s = b.width();
    QPolygonF tri;
    tri << QPointF(c.x() - s * 0.2, c.y() - s * 0.26) << QPointF(c.x() + s * 0.28, c.y())
        << QPointF(c.x() - s * 0.2, c.y() + s * 0.26);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.pick(Green));
    p.drawPolygon(tri);
}

void paintPause(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fg);
    p.drawRoundedRect(QRectF(c.x() - s * 0.2, c.y() - s * 0.24, s * 0.14, s * 0.48), 1, 1);
    p.drawRoundedRect(QRectF(c.x() + s * 0.06, c.y() - s * 0.24, s * 0.14, s * 0.48), 1, 1);
}

void paintBrowse(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    // The three dots on the folder's flap mark it as a browse button.
    folderShape(p, b, ink);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.disabled ? ink.fg : QColor(0x4a, 0x2e, 0x00));
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(c.x() - s * 0.04 + i * s * 0.16, c.y() + s * 0.18), s * 0.05, s * 0.05);
}

void paintOpenFolder(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    // The open folder carries a green arrow pointing out of it to the top right.
    folderShape(p, b, ink, true);
    p.setPen(QPen(ink.pick(Green.darker(130)), s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF from(c.x() - s * 0.08, c.y() + s * 0.18), to(c.x() + s * 0.3, c.y() - s * 0.3);
    p.drawLine(from, to);
    p.drawLine(to, QPointF(to.x() - s * 0.18, to.y()));
    p.drawLine(to, QPointF(to.x(), to.y() + s * 0.18));
}

void paintDown(QPainter& p, const QRectF& b, const Ink& ink)
{
    // A down-pointing triangle, used for the drop-down button of the profile field and the like.
    const QPointF c = b.center();
    const qreal s = b.width();
    QPolygonF tri;
    tri << QPointF(c.x() - s * 0.22, c.y() - s * 0.1) << QPointF(c.x() + s * 0.22, c.y() - s * 0.1)
        << QPointF(c.x(), c.y() + s * 0.16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fg);
    p.drawPolygon(tri);
}

void paintGear(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    QPainterPath gear;
    // Sixteen steps alternate between a tooth's outer radius (44%) and the gap's inner radius
    // (32%). Each step adds two points at ±0.17 radians, which makes 32 vertices.
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal ang = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? s * 0.44 : s * 0.32;
        for (qreal da : {-0.17, 0.17}) {
            const QPointF pt(c.x() + r * std::cos(ang + da), c.y() + r * std::sin(ang + da));
            if (gear.elementCount() == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
    }
    gear.closeSubpath();
    // With odd-even fill, the added circle is cut out of the gear as its hole.
    gear.addEllipse(c, s * 0.14, s * 0.14);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fg);
    p.drawPath(gear);
}

void paintHelp(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    p.setPen(QPen(ink.fg, s * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, s * 0.4, s * 0.4);
    // The question mark's font never goes below 7 pixels.
    p.setFont(font(std::max(7, int(s * 0.6)), true));
    p.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
}

void paintFile(QPainter& p, const QRectF& b, const Ink& ink)
{
    const qreal s = b.width();
    p.setPen(Qt::NoPen);
    p.setBrush(ink.fg);
    // Three bars for the file or menu glyph, at 22%, 46% and 70% of the box.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(b.left() + s * 0.14, b.top() + s * (0.22 + i * 0.24), s * 0.72, s * 0.11), 1, 1);
}

void paintMinimize(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    // The window buttons use a fixed 2-pixel pen whatever the box size.
    p.setPen(QPen(ink.fg, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.22, c.y() + s * 0.16), QPointF(c.x() + s * 0.22, c.y() + s * 0.16));
}

void paintClose(QPainter& p, const QRectF& b, const Ink& ink)
{
    const QPointF c = b.center();
    const qreal s = b.width();
    p.setPen(QPen(ink.fg, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s * 0.2, c.y() - s * 0.2), QPointF(c.x() + s * 0.2, c.y() + s * 0.2));
    p.drawLine(QPointF(c.x() + s * 0.2, c.y() - s * 0.2), QPointF(c.x() - s * 0.2, c.y() + s * 0.2));
}

using GlyphPainter = void (*)(QPainter&, const QRectF&, const Ink&);

// Each glyph is paired with its painter. drawIcon searches this list from the top, so a glyph not
// listed here, such as Glyph::None, draws nothing.
const std::pair<Glyph, GlyphPainter> GlyphPainters[] = {
    {Glyph::AddFiles, paintAddFiles},
    {Glyph::AddFolder, paintAddFolder},
    {Glyph::Remove, paintRemove},
    {Glyph::Clear, paintClear},
    {Glyph::Convert, paintConvert},
    {Glyph::Stop, paintStop},
    {Glyph::StopPlay, paintStopPlay},
    {Glyph::Disc, paintDisc},
    {Glyph::Ifo, paintIfo},
    {Glyph::Chapter, paintChapter},
    {Glyph::Cutter, paintCutter},
    {Glyph::Play, paintPlay},
    {Glyph::Pause, paintPause},
    {Glyph::Browse, paintBrowse},
    {Glyph::OpenFolder, paintOpenFolder},
    {Glyph::Down, paintDown},
    {Glyph::Gear, paintGear},
    {Glyph::Help, paintHelp},
    {Glyph::File, paintFile},
    {Glyph::Minimize, paintMinimize},
    {Glyph::Close, paintClose},
};

void drawIcon(QPainter& p, Glyph icon, const QRectF& b, const Ink& ink)
{
    for (const auto& [glyph, paint] : GlyphPainters) {
        if (glyph != icon)
            continue;
        // Each painter sets pens, brushes and fonts freely; save and restore keep those settings,
        // and the antialiasing hint, from reaching the caller's painter.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, b, ink);
        p.restore();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons.

struct Button {
    // The object's name from the layout table. It is also the stem of the button's picture files
    // and the key object() uses to find the button.
    QString name;
    QRect rect;
    Look style;
    Glyph icon;
    QString label;
    // plan() overwrites this for Tool and Primary buttons; other looks fit their own labels when
    // drawn.
    int labelPixels = 12;  // toolbar buttons share one size, the largest that fits them all
    // An empty toggledLabel marks a button with a single state; object() draws the toggled
    // pictures only when it is set.
    QString toggledLabel;  // a two-state button's second label and glyph ("Resume")
    Glyph toggledIcon = Glyph::None;

    // The button as its second state shows it.
    Button toggled() const
    {
        // The copy's toggledLabel is cleared, so the toggled button counts as having a single
        // state.
        Button t = *this;
        t.label = toggledLabel;
        t.icon = toggledIcon;
        t.toggledLabel.clear();
        return t;
    }
};

// Where a toolbar button's icon and label go (content: the button, shifted when pressed).
int toolIconSize(const QRect& content)
{
    // Leaves 17 pixels under the icon for the label and never exceeds 24 pixels: a content height
    // of 44 gives 24, a height of 36 gives 19.
    return std::min(24, content.height() - 17);
}

QRect toolLabelBox(const QRect& content)
{
    // The icon starts 3 pixels below the top, and iconBottom is its last row. The label fills from
    // the next row to the content's bottom, 3 pixels in from each side. For content of 60 by 44 at
    // (0,0), that is a box at (3,27) of 54 by 16. drawButton and plan() both use this box, so the
    // size measured in plan() is the size drawn.
    const int iconBottom = content.top() + 3 + toolIconSize(content) - 1;
    return QRect(content.left() + 3, iconBottom + 1, content.width() - 6, content.bottom() - iconBottom - 1);
}

// state runs 0 normal, 1 hover, 2 pressed, 3 disabled, in the same order as the state names
// object() writes.
QImage drawButton(const Button& b, int state)
{
    QImage img = blank(b.rect.size());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half a pixel, so the 1-pixel outlines fall on pixel centres and stay sharp.
    const QRectF r = QRectF(placedRect(img)).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hover = state == 1, pressed = state == 2, disabled = state == 3;
    Ink ink{disabled ? theme::Disabled : theme::Text, disabled};

    switch (b.style) {
    case Look::Tool:
    case Look::Primary:
    case Look::Square: {
        // The background is drawn according to style; the icon and label are drawn in a second
        // switch below.
        const qreal radius = b.style == Look::Square ? 4 : 5;
        QColor top = theme::PanelLight, bottom = theme::Panel, border = theme::Border;
        if (b.style == Look::Primary) {
            top = theme::Accent;
            bottom = theme::AccentDark;
            border = theme::Accent.lighter(120);
        }
        if (hover) {
            // Hovering lightens both ends of the gradient. Primary buttons are lightened less
            // because they already start from the accent colour.
            top = top.lighter(b.style == Look::Primary ? 118 : 135);
            bottom = bottom.lighter(b.style == Look::Primary ? 112 : 130);
            border = b.style == Look::Primary ? QColor(0xd8, 0xec, 0xff) : theme::Accent;
        } else if (pressed) {
            top = (b.style == Look::Primary ? theme::AccentDark : theme::AccentDark).darker(150);
            bottom = (b.style == Look::Primary ? theme::AccentDark : theme::AccentDark).darker(105);
            border = theme::Accent;
        } else if (disabled) {
            // Disabled buttons are flat: the same colour at the top and bottom, and a faint
            // border.
            top = bottom = theme::Panel;
            border = theme::Panel.lighter(130);
        }
        p.setPen(QPen(border, 1));
        p.setBrush(vertical(r, top, bottom));
        p.drawRoundedRect(r, radius, radius);
        // A glint along the top edge, or a shadow when pressed in.
        p.setPen(QPen(pressed ? alpha(Shadow, 150) : alpha(Qt::white, disabled ? 10 : 45), 1));
        // The line runs between the corner arcs, so it stays inside the rounded outline.
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
        if (hover) {
            // A second, 2-pixel accent ring 1.5 pixels inside the border marks the hover state.
            p.setPen(QPen(alpha(theme::Accent, 70), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
        }
        break;
    }
    case Look::Tab: {
        // Tabs have no background at rest or when disabled, only their icon and label on the menu
        // strip.
        if (hover || pressed) {
            p.setPen(QPen(hover ? theme::Accent : theme::AccentDark.lighter(130), 1));
            p.setBrush(vertical(r, hover ? alpha(theme::Accent, 110) : theme::AccentDark.darker(140),
                                hover ? alpha(theme::AccentDark, 150) : theme::AccentDark.darker(110)));
            p.drawRoundedRect(r, 4, 4);
        }
        break;
    }
    case Look::Minimize:
    case Look::Close: {
        if (hover || pressed) {
            const QColor fill = b.style == Look::Close ? (pressed ? Red.darker(140) : Red.darker(110))
                                                        : (pressed ? theme::AccentDark.darker(130) : theme::Accent);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, 3, 3);
        }
        // On the red or accent fill, the glyph turns white.
        if (hover || pressed)
            ink.fg = Qt::white;
        break;
    }
    default:  // not a button
        break;
    }

    // Pressing moves the content one pixel down; the rectangle keeps its height, so the label box
    // loses nothing.
    const int shift = pressed ? 1 : 0;
    QRect content = placedRect(img).adjusted(0, shift, 0, shift);
    switch (b.style) {
    case Look::Tool:
    case Look::Primary: {
        // Icon above the label; the label measured against the button's width.
        const int iconSize = toolIconSize(content);
        // The icon is centred on the content, with one pixel of bias to the right.
        const QRect iconBox(content.center().x() - iconSize / 2 + 1, content.top() + 3, iconSize, iconSize);
        drawIcon(p, b.icon, iconBox, ink);
        const QRect labelBox = toolLabelBox(content);
        // With the starting size equal to the minimum, this only checks the shared size plan()
        // picked, and complains if the label does not fit it.
        p.setFont(fitted(b.label, labelBox.size(), b.labelPixels, true, b.labelPixels, b.name));
        p.setPen(ink.fg);
        p.drawText(labelBox, Qt::AlignHCenter | Qt::AlignVCenter, b.label);
        break;
    }
    case Look::Tab: {
        const int iconSize = 14;
        // The label may use the width left after the 14-pixel icon and 14 pixels of gap and
        // margins, at 13 pixels down to 10.
        const QFont f = fitted(b.label, QSize(content.width() - iconSize - 14, content.height()), 13, true, 10, b.name);
        const int textWidth = QFontMetrics(f).horizontalAdvance(b.label);
        // The icon, a 6-pixel gap and the measured text are centred together as one group.
        const int total = iconSize + 6 + textWidth;
        const int x = content.left() + (content.width() - total) / 2;
        drawIcon(p, b.icon, QRect(x, content.center().y() - iconSize / 2 + 1, iconSize, iconSize), ink);
        p.setFont(f);
        p.setPen(hover ? QColor(Qt::white) : ink.fg);
        // The text box gets two pixels beyond the measured width, so the last glyph is not
        // clipped.
        p.drawText(QRect(x + iconSize + 6, content.top(), textWidth + 2, content.height()), Qt::AlignLeft | Qt::AlignVCenter, b.label);
        break;
    }
    case Look::Square:
    case Look::Minimize:
    case Look::Close: {
        // Square buttons leave 3 pixels round their glyph; the window buttons leave 2.
        const int side = std::min(content.width(), content.height()) - (b.style == Look::Square ? 6 : 4);
        drawIcon(p, b.icon, QRect(content.center().x() - side / 2 + 1, content.center().y() - side / 2 + 1, side, side), ink);
        break;
    }
    default:
        break;
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// One layout: its objects, its face and its part of the skin file.

struct TextObject {
    // Everything but mustFit is written into the skin file, where the program draws the text
    // itself at run time.
    QString name;
    QRect rect;
    int size;
    bool bold;
    QColor color;
    QString align;
    QString text;
    QString family = Family;
    // object() measures each of these with the object's own font against its rectangle, so a text
    // the program may show later still fails the build here if it is too wide or too tall.
    QStringList mustFit;  // texts the object will show at run time
};

// A static label, painted onto the face itself rather than written to the skin file.
struct Label {
    QString text;
    QRect rect;
    Qt::Alignment align;
    bool heading = false;  // the options panel's heading, in a look of its own
};

// Holds a reference to the layout, not a copy, so the layout must stay alive while the Face is
// used. plan() appends to the lists, so each Face is built once.
class Face {
public:
    explicit Face(const face::Layout& layout) : layout_(layout), dvd_(layout.dvd), vemra_(layout.vemra) {}

    bool build(const QString& out, QString* json);

private:
    void plan();
    QString object(const face::Object& o, const QString& out, const QString& rel) const;
    void paintFace(QImage& face) const;
    void well(QPainter& p, const QRect& around, int radius = 3) const;
    void panel(QPainter& p, const QRect& r) const;

    const face::Layout& layout_;
    bool dvd_, vemra_;
    QList<QRect> wells_;   // drawn around controls
    QList<Label> labels_;
    QList<Button> buttons_;
    QList<TextObject> texts_;
};

// The pictures and fonts of the layout's objects.
void Face::plan()
{
    // Wells are drawn one pixel outside the native controls laid over the face: the output field
    // always, and the audio and subtitle boxes only in the DVD layouts.
    const face::Controls& c = layout_.controls;
    wells_.append(c.ed_output.adjusted(-1, -1, 1, 1));
    if (dvd_) {
        wells_.append(c.cb_audio.adjusted(-1, -1, 1, 1));
        wells_.append(c.cb_subtitle.adjusted(-1, -1, 1, 1));
    }

    for (const face::Object& o : layout_.objects) {
        switch (o.look) {
        case Look::LabelLeft:
        case Look::LabelRight:
        case Look::Heading:
            // Right-aligned labels keep their own look; Left and Heading labels are left-aligned.
            // Every label is centred vertically.
            labels_.append({o.label, o.rect, (o.look == Look::LabelRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                            o.look == Look::Heading});
            break;
        case Look::Tool:
        case Look::Primary:
        case Look::Tab:
        case Look::Square:
        case Look::Minimize:
        case Look::Close:
            // The 12 is a placeholder; the shared toolbar size is worked out after the loop.
            buttons_.append({o.name, o.rect, o.look, o.glyph, o.label, 12, o.toggledLabel, o.toggledGlyph});
            break;
        case Look::Caption:
            // The caption is larger in the vemra layouts. Every name in LongestNames must fit it,
            // so any program name can go in the caption.
            texts_.append({o.name, o.rect, vemra_ ? 19 : 17, true, theme::Text, QStringLiteral("left"), o.label});
            for (const char* n : LongestNames)
                texts_.last().mustFit.append(QLatin1String(n));
            break;
        case Look::ProfileName: {
            // The largest look in which nearly every profile name fits; the longest are shortened at run time.
            QStringList names;
            // Every profile name in the catalogue, from FirstProfile to LastProfile inclusive.
            for (int id = catalogue::FirstProfile; id <= catalogue::LastProfile; ++id)
                names.append(catalogue::DisplayName(id));
            int size = 11;
            bool bold = false;
            for (const auto& [px, b] : {std::pair{13, true}, std::pair{12, true}, std::pair{12, false}}) {
                const QFontMetrics m(font(px, b));
                const auto fitting = std::count_if(names.begin(), names.end(), [&](const QString& n) { return m.horizontalAdvance(n) <= o.rect.width(); });
                // A look is accepted when at least 19 names in 20 fit: with 200 names, 190 must
                // fit. The looks are tried from 13 bold to 12 regular. If none qualifies, 11
                // regular is used without a check.
                if (fitting * 20 >= names.size() * 19) {
                    size = px;
                    bold = b;
                    break;
                }
            }
            texts_.append({o.name, o.rect, size, bold, theme::Text, QStringLiteral("left"), o.label});
            break;
        }
        case Look::PlayTime:
            // The play time is right-aligned in the monospaced family, and only its own starting
            // text is checked.
            texts_.append({o.name, o.rect, 15, true, theme::Text, QStringLiteral("right"), o.label, MonoFamily, {o.label}});
            break;
        case Look::HintLine: {
            TextObject hint{o.name, o.rect, 13, false, theme::TextDim, QStringLiteral("left"), o.label};
            // Every hint text from the second on is checked, together with the welcome hint built
            // for each of the names.
            for (std::size_t i = 1; i < hints::Texts.size(); ++i)
                hint.mustFit.append(QLatin1String(hints::Texts[i]));
            for (const char* n : LongestNames)
                hint.mustFit.append(hints::welcomeText(QLatin1String(n)));
            texts_.append(hint);
            break;
        }
        // No look is planned for these; the play bar's pictures are drawn when object() meets its
        // slider.
        case Look::None:
        case Look::PlayBar:
            break;
        }
    }

    // Toolbar buttons share one label size, the largest that fits all of them.
    int pixels = 12;
    // The smallest size any Tool or Primary label fits at, toggled labels included, measured in
    // the unpressed label box. For example, if every label fits at 12 pixels but "Resume" needs
    // 11, all of them get 11. A label that does not fit even at 9 pixels is reported by fitted.
    for (const Button& b : buttons_)
        if (b.style == Look::Tool || b.style == Look::Primary)
            for (const QString& label : {b.label, b.toggledLabel})
                if (!label.isEmpty())
                    pixels = std::min(pixels, fitted(label, toolLabelBox(QRect(QPoint(0, 0), b.rect.size())).size(), 12, true, 9, b.name).pixelSize());
    // A second pass, because the size is known only once every label has been measured.
    for (Button& b : buttons_)
        if (b.style == Look::Tool || b.style == Look::Primary)
            b.labelPixels = pixels;
}

void Face::panel(QPainter& p, const QRect& r) const
{
    // A translucent rounded panel, so the face's ground shows through a little, with a faint glint
    // one pixel below its top edge.
    const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(alpha(theme::Border, 170), 1));
    p.setBrush(vertical(f, alpha(theme::PanelLight, 150), alpha(theme::Panel, 190)));
    p.drawRoundedRect(f, 6, 6);
    p.setPen(QPen(alpha(Qt::white, 22), 1));
    p.drawLine(QPointF(f.left() + 6, f.top() + 1), QPointF(f.right() - 6, f.top() + 1));
}

void Face::well(QPainter& p, const QRect& around, int radius) const
{
    // A field sunk into the face: dark inside, shadow above, light edge below.
    const QRectF f = QRectF(around).adjusted(-1.5, -1.5, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::white, 24));
    p.drawRoundedRect(f.adjusted(0, 1, 0, 1), radius + 1, radius + 1);
    p.setBrush(Shadow);
    p.drawRoundedRect(f, radius + 1, radius + 1);
    p.setBrush(theme::Well);
    p.setPen(QPen(theme::Border.darker(130), 1));
    p.drawRoundedRect(QRectF(around).adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
}

// Painted back to front: the ground, the title band, the logo, the menu strip, the panels, the
// wells, the preview, the status bar and the labels, with the window's outer edge last so nothing
// covers it.
void Face::paintFace(QImage& face) const
{
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Ground and title band.
    p.fillRect(placedRect(face), vertical(placedRect(face), theme::Background.lighter(112), theme::Background.darker(125)));
    // The band spans the full width from the top, and its height comes from the layout table.
    const QRect band(0, 0, W, layout_.bandHeight);
    p.fillRect(band, vertical(band, QColor(0x2c, 0x4d, 0x86), QColor(0x16, 0x28, 0x4a)));
    // The glow is centred 40 pixels above the window, at 30% of its width, so only its lower part
    // lights the band.
    QRadialGradient glow(QPointF(W * 0.3, -40), W * 0.6);
    glow.setColorAt(0, alpha(theme::Accent, 70));
    glow.setColorAt(1, alpha(theme::Accent, 0));
    p.fillRect(band, glow);
    p.setPen(QPen(alpha(theme::Accent, 140), 1));
    // An accent line on the band's edge, with a shadow line just below it.
    p.drawLine(0, layout_.bandHeight, W, layout_.bandHeight);
    p.setPen(QPen(alpha(Shadow, 200), 1));
    p.drawLine(0, layout_.bandHeight + 1, W, layout_.bandHeight + 1);

    // Logo: a film frame with a play mark on a rounded tile.
    {
        // The logo's tile fills the layout's logo rectangle with corners at 22% of its width.
        const QRectF t = QRectF(layout_.logo).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(theme::Accent.lighter(130), 1));
        p.setBrush(vertical(t, theme::Accent, theme::AccentDark.darker(120)));
        p.drawRoundedRect(t, t.width() * 0.22, t.width() * 0.22);
        const QRectF film = t.adjusted(t.width() * 0.18, t.height() * 0.24, -t.width() * 0.18, -t.height() * 0.24);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Shadow, 200));
        p.drawRoundedRect(film, 3, 3);
        p.setBrush(alpha(Qt::white, 200));
        for (int i = 0; i < 4; ++i) {
            // Four sprocket holes along the top and bottom of the film strip, 24% of its width
            // apart.
            const qreal x = film.left() + film.width() * (0.08 + i * 0.24);
            p.drawRect(QRectF(x, film.top() + 2, film.width() * 0.12, film.height() * 0.12));
            p.drawRect(QRectF(x, film.bottom() - 2 - film.height() * 0.12, film.width() * 0.12, film.height() * 0.12));
        }
        drawIcon(p, Glyph::Play, QRectF(film.center().x() - film.height() * 0.4, film.center().y() - film.height() * 0.4,
                                       film.height() * 0.8, film.height() * 0.8), Ink{theme::Text});
    }

    // Menu strip behind the tabs.
    p.setPen(QPen(alpha(theme::Border, 140), 1));
    // The menu strip is drawn as a darker sunken strip for the tabs to sit on.
    p.setBrush(alpha(Shadow, 90));
    p.drawRoundedRect(QRectF(layout_.menuStrip).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    panel(p, layout_.optionsPanel);
    panel(p, layout_.playerPanel);

    // The list's well, with a note for the empty list (the list covers it once it has rows).
    well(p, layout_.listWell, 2);
    {
        // An empty-list note, 20 pixels in from each side of the list's well: a 64-pixel icon just
        // above the middle and two lines of text below it.
        const QRect note = layout_.listWell.adjusted(20, 0, -20, 0);
        const int iconSize = 64;
        drawIcon(p, dvd_ ? Glyph::Disc : Glyph::AddFiles,
                 QRect(note.center().x() - iconSize / 2, note.center().y() - iconSize + 4, iconSize, iconSize),
                 Ink{theme::Border.lighter(115), true});
        const QString line1 = dvd_ ? QStringLiteral("No DVD titles yet") : QStringLiteral("No video files yet");
        const QString line2 = dvd_ ? QStringLiteral("Open a disc folder with Add DVD, or its IFO files with Add IFO.")
                                   : QStringLiteral("Add video files with Add Files, or a whole folder with Add Folder.");
        const QRect r1(note.left(), note.center().y() + 14, note.width(), 22);
        const QRect r2(note.left(), note.center().y() + 38, note.width(), 18);
        p.setPen(theme::TextDim);
        // The heading line may shrink from 16 to 12 pixels and the hint line from 12 to 10; if
        // either still does not fit, the build fails.
        p.setFont(fitted(line1, r1.size(), 16, true, 12, QStringLiteral("list note")));
        p.drawText(r1, Qt::AlignCenter, line1);
        p.setPen(theme::Disabled.lighter(125));
        p.setFont(fitted(line2, r2.size(), 12, false, 10, QStringLiteral("list note")));
        p.drawText(r2, Qt::AlignCenter, line2);
    }

    for (const QRect& r : wells_)
        well(p, r);
    // The profile field looks like a drop-down list ending in its button.
    well(p, layout_.profileField);
    // The progress bar's well.
    well(p, layout_.controls.ProgressBar1.adjusted(-1, -1, 1, 1), 3);

    // The preview screen.
    const QRect playerScreen = layout_.controls.pl_play.adjusted(-1, -1, 1, 1);
    // The preview screen is a well with a 1-pixel radius. Its inside is filled dark, with a faint
    // play mark drawn in the centre.
    well(p, playerScreen, 1);
    {
        const QRect s = playerScreen.adjusted(1, 1, -1, -1);
        p.fillRect(s, vertical(s, QColor(0x05, 0x09, 0x12), QColor(0x0b, 0x14, 0x26)));
        drawIcon(p, Glyph::Play, QRect(s.center().x() - 20, s.center().y() - 20, 40, 40), Ink{alpha(theme::Border, 150), true});
    }

    // Status bar for the hint line.
    {
        // A dark rounded bar for the hint line to sit on.
        const QRectF f = QRectF(layout_.statusBar).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(alpha(theme::Border, 120), 1));
        p.setBrush(alpha(Shadow, 110));
        p.drawRoundedRect(f, 5, 5);
    }

    // Static labels.
    // Each label takes the first look of this list it fits in; labels on one row share the
    // plainest look any of them needs, so a row never mixes sizes.
    static const std::pair<int, bool> looks[] = {{12, true}, {11, true}, {12, false}, {11, false}, {10, false}, {9, false}};
    // looks runs from boldest and largest to plainest, so a higher index is a plainer look. lookOf
    // returns the first look the label fits in, or the plainest after complaining.
    auto lookOf = [](const Label& l) {
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            const QFontMetrics m(font(looks[i].first, looks[i].second));
            if (m.horizontalAdvance(l.text) <= l.rect.width() && m.height() <= l.rect.height())
                return int(i);
        }
        complain(QStringLiteral("the label \"%1\" does not fit %2 pixels").arg(l.text).arg(l.rect.width()));
        return int(std::size(looks)) - 1;
    };
    for (const Label& l : labels_) {
        const bool heading = l.heading;
        int look = lookOf(l);
        // Labels count as one row when their top edges are equal. Taking the largest index makes
        // the whole row use the plainest look any of its labels needs. For example, labels needing
        // looks 0 and 2 both use look 2, 12 pixels regular. Headings are left out of the row.
        for (const Label& other : labels_)
            if (other.rect.top() == l.rect.top() && !other.heading)
                look = std::max(look, lookOf(other));
        // A heading has its own size, fitted from 13 down to 11 pixels bold, and its own colour.
        p.setFont(heading ? fitted(l.text, l.rect.size(), 13, true, 11, l.text) : font(looks[look].first, looks[look].second));
        p.setPen(heading ? theme::Accent.lighter(130) : theme::TextDim);
        p.drawText(l.rect, int(l.align), l.text);
    }

    // Outer edge of the window.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme::Border, 1));
    p.drawRect(QRectF(placedRect(face)).adjusted(0.5, 0.5, -0.5, -0.5));
}

QString rectJson(const QRect& r)
{
    // Written as [left, top, width, height] in unscaled layout pixels.
    return QStringLiteral("[%1, %2, %3, %4]").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

bool opaque(const QImage& img)
{
    // An image without an alpha channel is opaque. Otherwise every pixel is checked, and a single
    // pixel that is not fully opaque makes the image transparent.
    if (!img.hasAlphaChannel())
        return true;
    // Converting to ARGB32 lets each scan line be read as QRgb values.
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// The format follows the file's suffix. The program reads the pictures it draws at every
// start: a PNG goes lightly compressed and, when opaque, without an alpha channel (it reads in
// about half the time); the face, most of the pixels, is a BMP, which reads faster still.
bool save(const QImage& img, const QString& path)
{
    // The file name is adjusted to the current Scale by scaledPath.
    const QString file = scaledPath(path, Scale);
    // Opaque pictures lose their alpha channel before saving.
    const QImage out = opaque(img) ? img.convertToFormat(QImage::Format_RGB32) : img;
    const bool bmp = file.endsWith(QLatin1String(".bmp"));
    // PNGs use quality 80 and BMPs the default. A failed write is recorded through complain, so
    // build() and drawSkin() see it even though their callers ignore the return value.
    if (!out.save(file, bmp ? "BMP" : "PNG", bmp ? -1 : 80)) {
        complain(QStringLiteral("cannot write %1").arg(file));
        return false;
    }
    return true;
}

// The play bar's pictures, `size` wide and high: a groove and a round thumb.
void drawPlayBar(QSize size, const QString& out, const QString& rel)
{
    // The track is as large as the slider's rectangle. Its groove is 6 pixels high, centred
    // vertically and kept 5.5 pixels in from each end.
    QImage track = blank(size);
    QPainter p(&track);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF groove(5.5, size.height() / 2.0 - 3, size.width() - 11, 6);
    p.setPen(QPen(Shadow, 1));
    p.setBrush(theme::Well);
    p.drawRoundedRect(groove, 3, 3);
    p.setPen(QPen(alpha(Qt::white, 25), 1));
    // A faint light line just under the groove gives it the same sunken edge the wells have.
    p.drawLine(QPointF(groove.left() + 3, groove.bottom() + 1), QPointF(groove.right() - 3, groove.bottom() + 1));
    p.end();
    save(track, out + rel + QStringLiteral("play_bar_track.png"));
    // The thumb is always 14 by 14, with a normal and a hover picture. Only the gradient's colours
    // and the rim change between them.
    for (bool hover : {false, true}) {
        QImage thumb = blank(QSize(14, 14));
        QPainter t(&thumb);
        t.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(5, 5), 9);
        g.setColorAt(0, hover ? QColor(Qt::white) : theme::Text);
        g.setColorAt(1, hover ? theme::Accent : theme::AccentDark.lighter(130));
        t.setPen(QPen(hover ? theme::Accent.lighter(140) : theme::Border.lighter(130), 1));
        t.setBrush(g);
        t.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        t.end();
        save(thumb, out + rel + (hover ? QStringLiteral("play_bar_thumb_hover.png") : QStringLiteral("play_bar_thumb.png")));
    }
}

// The skin file's line of one object, with its pictures drawn.
QString Face::object(const face::Object& o, const QString& out, const QString& rel) const
{
    using face::Action;
    using face::Kind;
    // Builds one object's entry in the skin file and, as a side effect, saves that object's
    // pictures. The paths in the entry are relative to out, under the layout's own folder.
    switch (o.kind) {
    case Kind::Area:
        // An area carries an action only when it drags the window.
        return QStringLiteral("{ \"name\": \"%1\", \"type\": \"area\", \"rect\": %2%3 }")
            .arg(o.name, rectJson(o.rect), o.action == Action::Drag ? QStringLiteral(", \"action\": \"drag\"") : QString());
    case Kind::Button: {
        static const char* states[] = {"normal", "hover", "pressed", "disabled"};
        // The button planned under the same name.
        const auto b = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.name == o.name; });
        QString line = QStringLiteral("{ \"name\": \"%1\", \"type\": \"button\", \"rect\": %2").arg(o.name, rectJson(o.rect));
        if (o.action == Action::Minimize)
            line += QStringLiteral(", \"action\": \"minimize\"");
        if (o.action == Action::Close)
            line += QStringLiteral(", \"action\": \"close\"");
        for (int st = 0; st < 4; ++st) {
            // The normal picture has no suffix; the other states add one. A button named x gives
            // x.png, x_hover.png, x_pressed.png and x_disabled.png.
            const QString file = rel + o.name + (st == 0 ? QString() : u'_' + QLatin1String(states[st])) + QStringLiteral(".png");
            save(drawButton(*b, st), out + file);
            line += QStringLiteral(",\n        \"%1\": \"%2\"").arg(QLatin1String(states[st]), file);
        }
        // A two-state button's second set of pictures: "toggled", "toggled_hover", ...
        if (!b->toggledLabel.isEmpty())
            for (int st = 0; st < 4; ++st) {
                // The keys are toggled, toggled_hover, toggled_pressed and toggled_disabled, and
                // each picture is saved as the button's name followed by its key.
                const QString key = QStringLiteral("toggled") + (st == 0 ? QString() : u'_' + QLatin1String(states[st]));
                const QString file = rel + o.name + u'_' + key + QStringLiteral(".png");
                save(drawButton(b->toggled(), st), out + file);
                line += QStringLiteral(",\n        \"%1\": \"%2\"").arg(key, file);
            }
        return line + QStringLiteral(" }");
    }
    case Kind::Text: {
        // The text object planned under the same name.
        const TextObject& t = *std::find_if(texts_.begin(), texts_.end(), [&](const TextObject& t) { return t.name == o.name; });
        const QFont f = font(t.size, t.bold, t.family);
        const QFontMetrics m(f);
        // Measures with the same font the entry below names, so the check matches what the program
        // will draw.
        for (const QString& s : t.mustFit)
            if (m.horizontalAdvance(s) > t.rect.width() || m.height() > t.rect.height())
                complain(QStringLiteral("\"%1\" does not fit the text object \"%2\" (%3 px wide)").arg(s, t.name).arg(t.rect.width()));
        return QStringLiteral("{ \"name\": \"%1\", \"type\": \"text\", \"rect\": %2, \"font\": \"%3\", \"size\": %4, "
                              "\"bold\": %5, \"color\": \"%6\", \"align\": \"%7\", \"text\": \"%8\" }")
            .arg(t.name, rectJson(t.rect), t.family)
            .arg(t.size)
            .arg(t.bold ? QStringLiteral("true") : QStringLiteral("false"), t.color.name(), t.align, t.text);
    }
    case Kind::Slider:
        // The slider's track takes the slider's size; its entry names the three play bar pictures
        // in this layout's folder.
        drawPlayBar(o.rect.size(), out, rel);
        return QStringLiteral("{ \"name\": \"%1\", \"type\": \"slider\", \"rect\": %2,\n"
                              "        \"track\": \"%3play_bar_track.png\", \"thumb\": \"%3play_bar_thumb.png\", "
                              "\"thumb_hover\": \"%3play_bar_thumb_hover.png\" }")
            .arg(o.name, rectJson(o.rect), rel);
    }
    // Kinds not handled above give an empty entry.
    return {};
}

bool Face::build(const QString& out, QString* json)
{
    // plan() must run before paintFace and object(), because both read the lists it fills.
    plan();
    const QString rel = QStringLiteral("skin/") + layout_.name + u'/';
    QDir().mkpath(out + rel);

    // The face fills the whole window and is saved as a BMP, as the comment on save explains.
    QImage face = blank(QSize(W, H));
    paintFace(face);
    save(face, out + rel + QStringLiteral("face.bmp"));

    // The named objects in the table's order; the captions without a name are on the face.
    QStringList objects;
    // Objects without a name are captions painted onto the face, so they get no entry.
    for (const face::Object& o : layout_.objects)
        if (!o.name.isEmpty())
            objects.append(object(o, out, rel));

    *json = QStringLiteral("        {\n          \"name\": \"%1\",\n          \"background\": \"%2face.bmp\",\n          \"objects\": [\n")
                .arg(layout_.name, rel);
    // The objects are joined with commas except after the last. The fragment is indented to sit
    // inside drawSkin's layouts array.
    for (int i = 0; i < objects.size(); ++i)
        *json += QStringLiteral("            ") + objects[i] + (i + 1 < objects.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
    *json += QStringLiteral("          ]\n        }");
    // failed covers the whole run so far, not just this layout.
    return !failed;
}

// The list's check boxes: skin/check_{on,off}[_hover|_disabled].png. Both states must read on
// the list's dark well and on a selected row's blue, so the box has a light rim in every state,
// an empty dark inside when off and a filled one with a white tick when on.
void drawCheckIndicators(const QString& out)
{
    // Six pictures of 15 by 15 pixels: on and off, each as normal, hover and disabled.
    const int side = 15;
    enum class State { Normal, Hover, Disabled };
    for (bool on : {false, true}) {
        for (State state : {State::Normal, State::Hover, State::Disabled}) {
            QImage img = blank(QSize(side, side));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF box(1, 1, side - 2, side - 2);
            const bool disabled = state == State::Disabled;
            const QColor rim = disabled ? theme::Disabled
                                        : (state == State::Hover ? theme::Text : theme::TextDim);
            p.setPen(QPen(rim, 1.4));
            // Only an enabled box that is on gets the accent gradient. A disabled box that is on
            // is filled with the panel colour, and any box that is off with the well colour.
            if (on && !disabled)
                p.setBrush(vertical(box, theme::Accent.lighter(state == State::Hover ? 125 : 110), theme::AccentDark));
            else
                p.setBrush(on ? theme::Panel : theme::Well);
            p.drawRoundedRect(box, 2.5, 2.5);
            if (on) {
                QPen tick(disabled ? theme::Disabled.lighter(130) : QColor(Qt::white), 2.0);
                tick.setCapStyle(Qt::RoundCap);
                tick.setJoinStyle(Qt::RoundJoin);
                p.setPen(tick);
                p.setBrush(Qt::NoBrush);
                // The tick is drawn in fixed pixel coordinates inside the 15-pixel box.
                p.drawPolyline(QPolygonF({QPointF(4.0, 7.6), QPointF(6.4, 10.2), QPointF(11.0, 4.6)}));
            }
            p.end();
            const QString suffix = state == State::Hover ? QStringLiteral("_hover")
                                 : disabled            ? QStringLiteral("_disabled")
                                                       : QString();
            save(img, out + QStringLiteral("skin/check_%1%2.png").arg(on ? QStringLiteral("on") : QStringLiteral("off"), suffix));
        }
    }
}

// The about box's program picture, the drop-down arrows and the check boxes of the style sheet.
void drawShared(const QString& out)
{
    {
        // The about picture is a 72-pixel rounded tile in the logo's colours, carrying the convert
        // glyph 12 pixels in from each edge.
        QImage about = blank(QSize(72, 72));
        QPainter p(&about);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF t(2.5, 2.5, 67, 67);
        p.setPen(QPen(theme::Accent.lighter(130), 1.5));
        p.setBrush(vertical(t, theme::Accent, theme::AccentDark.darker(120)));
        p.drawRoundedRect(t, 15, 15);
        drawIcon(p, Glyph::Convert, t.adjusted(12, 12, -12, -12), Ink{theme::Text});
        p.end();
        save(about, out + QStringLiteral("skin/about.png"));
    }
    for (bool disabled : {false, true}) {
        // A 9 by 6 downward triangle, in normal and disabled colours.
        QImage arrow = blank(QSize(9, 6));
        QPainter p(&arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(disabled ? theme::Disabled : theme::Text);
        p.drawPolygon(QPolygonF({QPointF(0, 0.5), QPointF(9, 0.5), QPointF(4.5, 6)}));
        p.end();
        save(arrow, out + (disabled ? QStringLiteral("skin/arrow_down_disabled.png") : QStringLiteral("skin/arrow_down.png")));
    }
    // The check boxes are saved into the same skin folder.
    drawCheckIndicators(out);
}

} // namespace

bool drawSkin(const QString& out)
{
    // The flag is cleared first, so failures from an earlier call do not carry over.
    failed = false;
    QDir().mkpath(out + QStringLiteral("skin"));
    QStringList layouts;
    // Each scale in Scales redraws every picture. The JSON is kept only from the scale-1 pass,
    // because its rectangles are in layout pixels and so are the same on every pass.
    for (int scale : Scales) {
        Scale = scale;
        drawShared(out);
        // The four layouts, in the order file default, file vemra, DVD default, DVD vemra; the
        // layouts array of the skin file follows this order.
        for (bool dvd : {false, true})
            for (bool vemra : {false, true}) {
                QString json;
                Face drawn(face::LayoutOf(dvd, vemra));
                drawn.build(out, &json);
                if (scale == 1)
                    layouts.append(json);
            }
    }
    // Scale is reset to 1, so later calls to blank() or save() do not use the last pass's scale.
    Scale = 1;
    QString text = QStringLiteral(
        "{\n"
        "  \"skin\": \"DeepBlue\",\n"
        "  \"forms\": [\n"
        "    {\n"
        "      \"name\": \"popvideoconverter\",\n"
        "      \"width\": %1,\n"
        "      \"height\": %2,\n"
        "      \"layouts\": [\n").arg(W).arg(H);
    // The layouts are joined with commas and the form's array and object are closed.
    text += layouts.join(QStringLiteral(",\n")) + QStringLiteral("\n      ]\n    }\n  ]\n}\n");
    QFile f(out + QStringLiteral("skn.skn"));
    // A failure to open or to write is reported, and drawSkin returns false at once.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        complain(QStringLiteral("cannot write %1").arg(f.fileName()));
        return false;
    }
    return !failed;
}

} // namespace artwork
