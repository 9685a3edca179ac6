// Draws the dialogs' pictures in the skin's colours: the settings dialog's radio buttons
// (skin/radio_{on,off}[_hover|_disabled].png) and the message boxes' icons
// (skin/message_{warning,information,question,error}.png).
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

// Shared state read by blank and save. drawDialogArt sets it before each pass and puts it back to
// 1 afterwards, so drawRadios and messageIcon draw at the scale of the pass that calls them.
int Scale = 1;  // the scale the pictures are being drawn at (see Artwork.h)

QImage blank(QSize size)
{
    return clearCanvas(size, Scale);
}

bool save(const QImage& img, const QString& plainPath)
{
    // Each picture is written to the path for the current Scale. A failed write is reported on
    // stderr and returned as false, and the caller goes on drawing the rest.
    const QString path = scaledPath(plainPath, Scale);
    if (img.save(path))
        return true;
    std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
    return false;
}

// A radio button that reads on the dialog's dark face: a light rim in every state; the chosen
// one filled with the accent and a white dot, the others an empty dark well.
bool drawRadios(const QString& out)
{
    bool ok = true;
    const int side = 15;
    enum class State { Normal, Hover, Disabled };
    // Two states times three looks gives six pictures per scale, from radio_off.png to
    // radio_on_disabled.png.
    for (bool on : {false, true}) {
        for (State state : {State::Normal, State::Hover, State::Disabled}) {
            QImage img = blank(QSize(side, side));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // The ring is inset by 1 px so that the 1.4 px pen, which reaches 0.7 px outside the
            // edge, stays inside the 15 px canvas.
            const QRectF ring(1, 1, side - 2, side - 2);
            const bool disabled = state == State::Disabled;
            p.setPen(QPen(disabled ? theme::Disabled : (state == State::Hover ? theme::Text : theme::TextDim), 1.4));
            // A disabled chosen button gets no accent: it gets the Panel fill and a lighter
            // Disabled dot.
            if (on && !disabled)
                p.setBrush(vertical(ring, theme::Accent.lighter(state == State::Hover ? 125 : 110), theme::AccentDark));
            else
                p.setBrush(on ? theme::Panel : theme::Well);
            p.drawEllipse(ring);
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(disabled ? theme::Disabled.lighter(130) : QColor(Qt::white));
                p.drawEllipse(ring.center(), 3.2, 3.2);
            }
            p.end();
            // Normal has no suffix, so its files are plain radio_on.png and radio_off.png.
            const QString suffix = state == State::Hover ? QStringLiteral("_hover")
                                 : disabled            ? QStringLiteral("_disabled")
                                                       : QString();
            // save is called before `&& ok`, so a failure earlier still lets every later picture
            // be attempted.
            ok = save(img, out + QStringLiteral("skin/radio_%1%2.png").arg(on ? QStringLiteral("on") : QStringLiteral("off"), suffix)) && ok;
        }
    }
    return ok;
}

// A message box's icon, 40 pixels: the sign on a shape lit from above like the skin's buttons.
QImage messageIcon(const QString& kind)
{
    const int side = 40;
    QImage img = blank(QSize(side, side));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is inset by 2 px, making a 36 px square from 2 to 38.
    const QRectF b(2, 2, side - 4, side - 4);
    const QColor warm = theme::Warm;
    const QColor red(0xe8, 0x4a, 0x4a);
    QColor top = theme::Accent, bottom = theme::AccentDark;
    // Only warning and error change colour. Information, question and any other kind keep the
    // accent gradient, the circle and, past question, the "i" sign.
    if (kind == QLatin1String("warning")) {
        top = warm.lighter(115);
        bottom = warm.darker(135);
    } else if (kind == QLatin1String("error")) {
        top = red.lighter(115);
        bottom = red.darker(140);
    }
    p.setPen(QPen(top.lighter(130), 1.5));
    p.setBrush(vertical(b, top, bottom));
    if (kind == QLatin1String("warning")) {
        QPainterPath triangle;
        triangle.moveTo(b.center().x(), b.top() + 1);
        triangle.lineTo(b.right(), b.bottom() - 1);
        triangle.lineTo(b.left(), b.bottom() - 1);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(b);
    }
    // The warning's light warm triangle takes the dark Background ink; the other shapes take Text.
    const QColor ink = kind == QLatin1String("warning") ? theme::Background : theme::Text;
    p.setPen(ink);
    if (kind == QLatin1String("error")) {
        QPen cross(ink, 4.0);
        cross.setCapStyle(Qt::RoundCap);
        p.setPen(cross);
        // Shrinking b by 11 on each side gives a square from 13 to 27, so the cross's arms are 14
        // px long.
        const QRectF x = b.adjusted(11, 11, -11, -11);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(kind == QLatin1String("warning") ? 22 : 24);
        p.setFont(font);
        const QString sign = kind == QLatin1String("warning") ? QStringLiteral("!")
                           : kind == QLatin1String("question") ? QStringLiteral("?")
                                                               : QStringLiteral("i");
        // The warning's sign is moved 8 px down, into the wide lower part of the triangle.
        p.drawText(b.adjusted(0, kind == QLatin1String("warning") ? 8 : 0, 0, 0), Qt::AlignCenter, sign);
    }
    p.end();
    return img;
}

} // namespace

bool drawDialogArt(const QString& out)
{
    // The skin folder is made once, before any scale's pictures are saved.
    QDir().mkpath(out + QStringLiteral("skin"));
    bool ok = true;
    // Each scale draws the six radios and the four message icons.
    for (const int scale : Scales) {
        Scale = scale;
        ok = drawRadios(out) && ok;
        for (const char* kind : {"warning", "information", "question", "error"})
            ok = save(messageIcon(QLatin1String(kind)), out + QStringLiteral("skin/message_%1.png").arg(QLatin1String(kind))) && ok;
    }
    Scale = 1;
    return ok;
}

} // namespace artwork
