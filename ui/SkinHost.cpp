/*
 * Draws a skinned window face and turns mouse input on it into hover, press, slider and click
 * signals. A skin form holds one or more layouts of named objects, and one layout is shown at a
 * time. Each distinct object name has one Handle, which keeps its text, slider position, enabled
 * state and toggled state across layout switches. When no skin can be read, usePlainFace builds a
 * one-layout face with a title strip, a caption and minimise and close buttons. Painting reads
 * pictures lazily through a cache that applyLayout and loadSkin empty, and the mouse handlers
 * refer to objects by index into the current layout, so every layout change clears the hover and
 * press indices.
 */
#include "ui/SkinHost.h"

#include "ui/base/Elide.h"
#include "ui/base/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

using skin::ObjectDef;
using skin::ObjectType;
using skin::WindowAction;

const QColor PlainFace(0x14, 0x22, 0x3d);
const QColor PlainStrip(0x1f, 0x5f, 0xb0);
const QColor PlainText(0xe8, 0xf0, 0xff);
// Height of the plain face's title strip; the drag area, the caption and the painted strip all use
// it.
constexpr int PlainStripHeight = 28;

// Draws one plain-face button picture. The normal state is filled with the strip colour, hover
// with a lighter one and every other state with a darker one. Inside a 7 by 5 pixel inset it draws
// a cross for close and a bottom line for minimise.
QImage plainGlyph(QSize size, bool close, int state)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(state == skin::Normal ? PlainStrip : state == skin::Hover ? PlainStrip.lighter(130) : PlainStrip.darker(130));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(PlainText, 2));
    const QRectF r = QRectF(img.rect()).adjusted(7, 5, -7, -5);
    if (close) {
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    } else {
        p.drawLine(QPointF(r.left(), r.bottom()), r.bottomRight());
    }
    return img;
}

} // namespace

// Per-name object state handed out through findObject; the setters only store values, and the host
// reads the public fields directly when painting and hit-testing.
class SkinHost::Handle : public SkinObject {
public:
    Handle(SkinHost& host, QString name) : host_(host), name_(std::move(name)) {}
    QString name() const override { return name_; }
    void setText(const QString& text) override { text_ = text; }
    void redraw() override
    {
        // Repaints only where the object sits in the current layout; a name absent from that
        // layout gives an empty rect and no repaint, but its state is still kept.
        const QRect r = host_.objectRect(name_);
        if (!r.isEmpty())
            host_.update(r);
    }
    // Positions run from 0 to 10000 and out-of-range values are clamped, so followSlider can pass
    // positions from past either end of the track.
    void setPosition(int position) override { position_ = std::clamp(position, 0, 10000); }
    int position() const override { return position_; }
    void setToggled(bool toggled) override
    {
        // Setting the same value again skips the repaint.
        if (toggled_ == toggled)
            return;
        toggled_ = toggled;
        redraw();
    }

    QString text_;
    int position_ = 0;
    bool enabled_ = true;
    bool toggled_ = false;

private:
    SkinHost& host_;
    QString name_;
};

SkinHost::SkinHost(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("Skin1"));
    // The host covers the window's rect as it is at construction, and usePlainFace sizes the plain
    // face from this.
    setGeometry(window->rect());
    setMouseTracking(true);
    // The skin draws the window's frame itself.
    window->setWindowFlag(Qt::FramelessWindowHint);
    usePlainFace();
}

SkinHost::~SkinHost() = default;

void SkinHost::usePlainFace()
{
    // Enough of a face to move, minimise and close the window when the skin cannot be used.
    form_ = {};
    form_.name = QStringLiteral("plain");
    form_.size = size();
    skin::LayoutDef plain;
    plain.name = QStringLiteral("plain");
    // Its background is painted, not a picture (see paintEvent).
    ObjectDef title;
    title.name = QStringLiteral("title");
    title.type = ObjectType::Area;
    title.rect = QRect(0, 0, width(), PlainStripHeight);
    title.action = WindowAction::Drag;
    ObjectDef caption;
    caption.name = QStringLiteral("caption");
    caption.type = ObjectType::Text;
    caption.rect = QRect(10, 0, width() - 80, PlainStripHeight);
    caption.text = window()->windowTitle();
    caption.fontSize = 13;
    caption.bold = true;
    caption.color = PlainText;
    plain.objects = {title, caption};
    for (bool close : {false, true}) {
        ObjectDef b;
        b.name = close ? QStringLiteral("close") : QStringLiteral("minimize");
        b.type = ObjectType::Button;
        b.action = close ? WindowAction::Close : WindowAction::Minimize;
        // Buttons are placed from the right edge: at a width of 800 the close button starts at x
        // 770 and minimise at x 740, each 28 by 24 pixels and two pixels below the top.
        b.rect = QRect(width() - (close ? 30 : 60), 2, 28, 24);
        // Each of the four states gets a generated image with no file, so pixels() hands these
        // images back directly and never uses the cache.
        for (int st = 0; st < 4; ++st)
            b.pictures[st] = skin::Picture(plainGlyph(b.rect.size(), close, st));
        b.toggledPictures = b.pictures;
        plain.objects.append(b);
    }
    form_.layouts = {plain};
    layoutIndex_ = 0;
    // Display objects are not part of the plain face.
    handles_.clear();
    // Handles are rebuilt, so any text, position or toggle set earlier is lost; only the caption
    // is seeded, with the window title.
    for (const ObjectDef& o : plain.objects)
        handles_.emplace(o.name, std::make_unique<Handle>(*this, o.name));
    handles_.at(caption.name)->text_ = caption.text;
    update();
}

bool SkinHost::loadSkin(const QString& path, const QString& formName, QString* error)
{
    std::optional<skin::FormDef> form = skin::readSkinForm(path, formName, error);
    // Hover and press indices belong to the old layout, so they are cleared whether or not the
    // read succeeds.
    hovered_ = pressed_ = -1;
    if (!form) {
        loaded_ = false;
        usePlainFace();
        return false;
    }
    loaded_ = true;
    form_ = std::move(*form);
    layoutIndex_ = 0;
    pixels_.clear();
    handles_.clear();
    // One handle is made per distinct name across all layouts, seeded with the text of its first
    // occurrence; a name repeated in another layout shares that state.
    for (const skin::LayoutDef& l : form_.layouts)
        for (const ObjectDef& o : l.objects)
            if (!handles_.count(o.name)) {
                auto h = std::make_unique<Handle>(*this, o.name);
                h->text_ = o.text;
                handles_.emplace(o.name, std::move(h));
            }
    update();
    return true;
}

void SkinHost::applyLayout(const QString& layoutName)
{
    int index = 0;
    // An unknown name falls back to the first layout, and when names repeat the last match wins:
    // for layouts named a, b, a, asking for a shows index 2.
    for (int i = 0; i < form_.layouts.size(); ++i)
        if (form_.layouts[i].name == layoutName)
            index = i;
    // Only the layout on screen holds its pixels; the next paint reads the new one's.
    if (index != layoutIndex_)
        pixels_.clear();
    layoutIndex_ = index;
    // A text object keeps what was written to it; one never written shows this layout's text.
    for (const ObjectDef& o : layout().objects)
        if (o.type == ObjectType::Text && handle(o.name)->text_.isEmpty())
            handle(o.name)->text_ = o.text;
    // Indices from the previous layout would point at other objects, so hover and press are
    // dropped.
    hovered_ = pressed_ = -1;
    update();
}

QString SkinHost::layoutName() const
{
    return layout().name;
}

const skin::LayoutDef& SkinHost::layout() const
{
    // layoutIndex_ is only ever set to 0 or to an index found in form_.layouts, so it stays in
    // range whenever the form has layouts.
    return form_.layouts.at(layoutIndex_);
}

SkinObject* SkinHost::findObject(const QString& name)
{
    // Finds names from every layout, not just the one shown, and returns null for an unknown name.
    return handle(name);
}

SkinHost::Handle* SkinHost::handle(const QString& name) const
{
    const auto it = handles_.find(name);
    return it == handles_.end() ? nullptr : it->second.get();
}

const ObjectDef* SkinHost::objectDef(const QString& name) const
{
    // Only the current layout is searched, so geometry, fonts and shortened text follow the layout
    // on screen.
    for (const ObjectDef& o : layout().objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

QStringList SkinHost::objectNames() const
{
    QStringList names;
    for (const ObjectDef& o : layout().objects)
        names.append(o.name);
    return names;
}

QRect SkinHost::objectRect(const QString& name) const
{
    const ObjectDef* o = objectDef(name);
    return o ? o->rect : QRect();
}

QString SkinHost::objectText(const QString& name) const
{
    const Handle* h = handle(name);
    return h ? h->text_ : QString();
}

void SkinHost::setObjectEnabled(const QString& name, bool enabled)
{
    if (Handle* h = handle(name)) {
        h->enabled_ = enabled;
        h->redraw();
    }
}

bool SkinHost::isObjectEnabled(const QString& name) const
{
    const Handle* h = handle(name);
    return h && h->enabled_;
}

bool SkinHost::isObjectToggled(const QString& name) const
{
    const Handle* h = handle(name);
    return h && h->toggled_;
}

void SkinHost::trackSlider()
{
    trackRequested_ = true;
}

int SkinHost::objectAt(QPoint p) const
{
    const QList<ObjectDef>& objects = layout().objects;
    // Searched from the last object down, so where objects overlap, the one drawn last (on top)
    // takes the mouse.
    for (int i = objects.size() - 1; i >= 0; --i)
        if (objects[i].rect.contains(p))
            return i;
    return -1;
}

void SkinHost::repaintObject(int index)
{
    if (index >= 0 && index < layout().objects.size())
        update(layout().objects[index].rect);
}

void SkinHost::setHovered(int index)
{
    if (index == hovered_)
        return;
    // Both the old and the new object are repainted so that each button's hover picture updates.
    repaintObject(hovered_);
    hovered_ = index;
    repaintObject(hovered_);
    const ObjectDef* o = index >= 0 ? &layout().objects[index] : nullptr;
    // The hand cursor marks only enabled buttons and sliders.
    const bool active = o && (o->type == ObjectType::Button || o->type == ObjectType::Slider) && handle(o->name)->enabled_;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SkinHost::followSlider(int x)
{
    if (pressed_ < 0)
        return;
    const ObjectDef& o = layout().objects[pressed_];
    // Maps the pointer so the thumb's centre follows it, rounded to the nearest step of 0 to
    // 10000. A 220-wide track at left 100 with a 20-wide thumb has a span of 200; x 210 gives an
    // offset of 100 and a position of (100*10000+100)/200 = 5000. A track no wider than its thumb
    // gives 0.
    const int span = o.rect.width() - o.thumb.width();
    const int offset = x - o.rect.left() - o.thumb.width() / 2;
    Handle* h = handle(o.name);
    h->setPosition(span > 0 ? int((qint64(offset) * 10000 + span / 2) / span) : 0);
    h->redraw();
}

QFont SkinHost::fontOf(const ObjectDef& o)
{
    QFont font(o.fontFamily);
    font.setPixelSize(qRound(o.fontSize));
    font.setBold(o.bold);
    return font;
}

QString SkinHost::shown(const ObjectDef& o, const QString& text)
{
    // Measured with the object's own font and width, so long texts are shortened but keep any
    // bracketed end.
    return elide::keepingEnd(text, QFontMetrics(fontOf(o)), o.rect.width());
}

QString SkinHost::shownText(const QString& name, const QString& text) const
{
    const ObjectDef* o = objectDef(name);
    // Names not in the current layout get their text back unshortened.
    return o ? shown(*o, text) : text;
}

QFont SkinHost::textFont(const QString& name) const
{
    const ObjectDef* o = objectDef(name);
    return o ? fontOf(*o) : QFont();
}

const QImage& SkinHost::pixels(const skin::Picture& picture)
{
    // Pictures with no file carry their image inline, as the plain face's glyphs do.
    if (picture.file.isEmpty())
        return picture.image;
    // Read when first drawn (the double-size set on a high-density screen, drawn at the same
    // size) and kept while its layout is shown; a state without a picture of
    // its own names the normal one's file and shares its pixels. A file that no longer reads
    // draws nothing.
    auto it = pixels_.find(picture.file);
    if (it == pixels_.end())
        it = pixels_.insert(picture.file, pictures::read(picture.file, devicePixelRatioF()));
    return *it;
}

void SkinHost::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    if (loaded_) {
        // The skin's background picture is drawn unscaled at the origin, and the objects are drawn
        // over it.
        p.drawImage(0, 0, pixels(layout().background));
    } else {
        p.fillRect(rect(), PlainFace);
        p.fillRect(0, 0, width(), PlainStripHeight, PlainStrip);
    }
    const QList<ObjectDef>& objects = layout().objects;
    for (int i = 0; i < objects.size(); ++i) {
        const ObjectDef& o = objects[i];
        // Objects outside the damaged region are skipped; the clip would already hide them, and
        // this saves the work of drawing them.
        if (!event->region().intersects(o.rect))
            continue;
        const Handle* h = handle(o.name);
        switch (o.type) {
        case ObjectType::Button: {
            // Disabled wins. A button shows pressed only while the pointer is still over it, falls
            // back to normal when dragged off, and shows hover only while nothing is pressed.
            int state = skin::Normal;
            if (!h->enabled_)
                state = skin::Disabled;
            else if (i == pressed_ && i == hovered_)
                state = skin::Pressed;
            else if (i == hovered_ && pressed_ < 0)
                state = skin::Hover;
            // A toggled object draws from its second picture set, in the same state.
            p.drawImage(o.rect.topLeft(), pixels((h->toggled_ ? o.toggledPictures : o.pictures)[state]));
            break;
        }
        case ObjectType::Text: {
            p.setFont(fontOf(o));
            p.setPen(o.color);
            p.drawText(o.rect, int(o.align), shown(o, h->text_));
            break;
        }
        case ObjectType::Slider: {
            p.drawImage(o.rect.topLeft(), pixels(o.track));
            // The hover thumb shows while the slider is hovered or being dragged.
            const skin::Picture& thumb = (i == hovered_ || (i == pressed_ && trackingSlider_)) ? o.thumbHover : o.thumb;
            const int span = o.rect.width() - thumb.width();
            // The inverse of followSlider: position 5000 on a span of 200 puts the thumb's left
            // edge 100 pixels in, rounded to the nearest pixel.
            const int x = o.rect.left() + int((qint64(h->position_) * span + 5000) / 10000);
            p.drawImage(QPoint(x, o.rect.top() + (o.rect.height() - thumb.height()) / 2), pixels(thumb));
            break;
        }
        case ObjectType::Area:
            break;
        }
    }
}

void SkinHost::mouseMoveEvent(QMouseEvent* event)
{
    // While a manual drag runs, mouse moves only move the window; nothing is hovered or reported.
    if (dragOffset_) {
        window()->move(event->globalPosition().toPoint() - *dragOffset_);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (trackingSlider_)
        followSlider(pos.x());
    const int index = objectAt(pos);
    setHovered(index);
    // Reported on every move, with an empty name when no object is under the pointer.
    emit mouseMoved(index >= 0 ? layout().objects[index].name : QString(), pos.x(), pos.y());
}

void SkinHost::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = objectAt(pos);
    const QString name = index >= 0 ? layout().objects[index].name : QString();
    pressed_ = index;
    repaintObject(index);
    // A mouseDown listener calls trackSlider to ask for tracking; clearing the flag first means
    // only a request made during this press counts.
    trackRequested_ = false;
    emit mouseDown(name, event->button(), pos.x(), pos.y());
    // A listener may have changed the layout meanwhile; only a still-valid press goes on.
    if (pressed_ != index || index < 0 || event->button() != Qt::LeftButton)
        return;
    const ObjectDef& o = layout().objects[index];
    if (o.action == WindowAction::Drag) {
        // A drag press is not a button press, so nothing shows pressed and no click follows. The
        // platform's own window move is used when it starts; otherwise later moves are followed by
        // hand from the offset kept here.
        pressed_ = -1;
        QWindow* w = window()->windowHandle();
        if (!w || !w->startSystemMove())
            dragOffset_ = event->globalPosition().toPoint() - window()->pos();
        return;
    }
    if (o.type == ObjectType::Slider && trackRequested_ && handle(o.name)->enabled_) {
        trackingSlider_ = true;
        followSlider(pos.x());
    }
}

void SkinHost::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (dragOffset_) {
        dragOffset_.reset();
        return;
    }
    const int index = pressed_;
    const bool wasTracking = trackingSlider_;
    // A final follow puts the thumb at the release point before tracking stops.
    if (wasTracking)
        followSlider(pos.x());
    pressed_ = -1;
    trackingSlider_ = false;
    trackRequested_ = false;
    repaintObject(index);
    const QString name = index >= 0 ? layout().objects[index].name : QString();
    // State is settled before anything is reported: a click may run a nested event loop (a
    // preview plays inside its click) and the face must not stay pressed meanwhile.
    emit mouseUp(name, event->button(), pos.x(), pos.y());
    // A click needs the left button released over the same enabled object it was pressed on.
    if (index < 0 || event->button() != Qt::LeftButton || objectAt(pos) != index || !handle(name)->enabled_)
        return;
    if (index >= layout().objects.size() || layout().objects[index].name != name)
        return;  // the layout changed while reporting
    // Window buttons act on the window, and ordinary objects emit clicked with their name.
    switch (layout().objects[index].action) {
    case WindowAction::Minimize: window()->showMinimized(); break;
    case WindowAction::Close: emit closeRequested(); break;
    case WindowAction::Drag: break;
    case WindowAction::None: emit clicked(name); break;
    }
}

void SkinHost::leaveEvent(QEvent*)
{
    // Leaving the host clears the hover and restores the arrow cursor.
    setHovered(-1);
}
