/*
 * Builds the face shown without a usable skin from a face::Layout, using only the layout and the
 * theme colours. buttonText chooses what a push button says. background paints one image with the
 * title band, the rounded frames of the layout's parts and the captions of its labelled areas.
 * objectOf turns each design object into a skin::ObjectDef, with generated slider pictures, and
 * buttonFor makes the QPushButton for a command button, taking its text from buttonText. The
 * functions keep no state; the caller combines their results.
 */
#include "ui/skin/BuiltInFace.h"

#include "face/Accessibility.h"
#include "face/Theme.h"

#include <QPainter>
#include <QPushButton>

#include <utility>

namespace builtinface {

QString buttonText(const face::Object& o, bool toggled)
{
    if (!face::PictureOnly(o))
        return toggled && !o.toggledLabel.isEmpty() ? o.toggledLabel : o.label;
    // Looked up by object name; a picture-only object not in this table gets an empty text.
    static const std::pair<const char*, const char*> marks[] = {
        {"profiles", "\u25be"}, {"browse", "\u2026"}, {"open", "\u2197"},
        {"play", "\u25b6"}, {"pause", "\u275a\u275a"}, {"stopplay", "\u25a0"}};
    for (const auto& [name, mark] : marks)
        if (o.name == QLatin1String(name))
            return QString::fromUtf8(mark);
    return {};
}

QImage background(const face::Layout& design, QSize size)
{
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    painted.fill(FaceColour);
    QPainter p(&painted);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, size.width(), design.bandHeight, StripColour);
    auto frame = [&](const QRect& r, const QColor& fill) {
        // A part the layout does not have (an empty rect) draws no frame.
        if (r.isEmpty())
            return;
        p.setPen(QPen(theme::Border, 1));
        p.setBrush(fill);
        // Inset by half a pixel so the one-pixel pen falls on whole pixels inside r instead of
        // straddling its edge.
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    };
    frame(design.menuStrip, theme::Panel);
    frame(design.optionsPanel, theme::Panel);
    frame(design.playerPanel, theme::Panel);
    frame(design.statusBar, theme::Panel);
    frame(design.listWell, theme::Well);
    frame(design.profileField, theme::Well);
    // Captions: the words the skin would draw beside the controls.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(theme::TextDim);
    for (const face::Object& o : design.objects) {
        // Only labelled areas are captioned; LabelRight puts the words against the right edge of
        // the rect, any other look against the left.
        if (o.kind != face::Kind::Area || o.label.isEmpty())
            continue;
        const int align = o.look == face::Look::LabelRight ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        p.drawText(o.rect, align, o.label);
    }
    return painted;
}

std::optional<skin::ObjectDef> objectOf(const face::Object& o)
{
    skin::ObjectDef d;
    d.name = o.name;
    d.rect = o.rect;
    switch (o.kind) {
    case face::Kind::Area:
    case face::Kind::Button:
        d.type = skin::ObjectType::Area;  // a button's place: menus drop under it, hints follow the mouse
        break;
    case face::Kind::Text:
        if (o.name == QLatin1String("caption"))
            return std::nullopt;
        d.type = skin::ObjectType::Text;
        d.text = o.label;
        d.fontSize = 12;
        d.color = o.look == face::Look::HintLine ? theme::TextDim : theme::Text;
        break;
    case face::Kind::Slider: {
        d.type = skin::ObjectType::Slider;
        QImage track(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
        track.fill(Qt::transparent);
        // A 4-pixel strip across the full width, centred on the height, e.g. a 20-pixel slider
        // gets rows 8 to 11; the rest stays transparent.
        QPainter(&track).fillRect(QRect(0, o.rect.height() / 2 - 2, o.rect.width(), 4), theme::Well);
        QImage thumb(QSize(10, o.rect.height()), QImage::Format_ARGB32_Premultiplied);
        thumb.fill(theme::PanelLight);
        // One 10-pixel image gives both thumbs: PanelLight for the normal one, then refilled with
        // Accent for the hover one, as plainThumb draws them.
        d.thumb = skin::Picture(thumb);
        thumb.fill(theme::Accent);
        d.thumbHover = skin::Picture(thumb);
        d.track = skin::Picture(track);
        break;
    }
    }
    return d;
}

QPushButton* buttonFor(const face::Object& o, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(o.name);
    // Exactly the skin's place: the window's sheet would make small buttons taller.
    b->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px 2px; }"));
    b->setGeometry(o.rect);
    b->setText(buttonText(o));
    // Only a picture-only button gets a tooltip, since its text is a mark; every button carries
    // the hint as its accessible description.
    if (face::PictureOnly(o))
        b->setToolTip(face::HintOf(o.name));
    b->setAccessibleName(face::SpokenName(o));
    b->setAccessibleDescription(face::HintOf(o.name));
    // StrongFocus lets a built-in button take the focus by Tab and by click.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);  // Enter presses it, as Space does
    return b;
}

} // namespace builtinface
