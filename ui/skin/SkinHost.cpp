/*
 * Puts a skin form on the window as one widget: it reads the form with readSkin, shows one of its
 * layouts, paints the background and objects itself, and turns mouse events over object rectangles
 * into mouseDown, mouseMoved, mouseUp and clicked signals or window actions. Per-name state (text,
 * slider position, enabled, toggled) lives in Handle objects kept in handles_ for every name in
 * the form, so it survives a change of layout. Over each object of the shown layout it places a
 * keyboard widget, which mostly lets the mouse through, so Tab, Space, Enter and arrows reach the
 * same actions. Pictures are decoded only for the shown layout, into the pixels_ cache;
 * settleLayout replaces any that fail. When no skin can be used it falls back to a plain face or
 * to a face painted from a built-in design.
 */
#include "ui/skin/SkinHost.h"

#include "face/Reading.h"
#include "face/Theme.h"
#include "ui/base/Elide.h"
#include "ui/base/Pictures.h"
#include "ui/base/ReadingLabel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

using skin::ObjectDef;
using skin::ObjectType;
using skin::WindowAction;

// The plain face's colours: its body, its title strip and the writing on it. They are also used
// for an undecodable background and by the built-in face; PlainStripHeight is the plain strip's
// height in pixels.
const QColor PlainFace(0x14, 0x22, 0x3d);
const QColor PlainStrip(0x1f, 0x5f, 0xb0);
const QColor PlainText(0xe8, 0xf0, 0xff);
constexpr int PlainStripHeight = 28;

// Paints one state of a minimise or close button. Normal takes the strip colour, Hover the same
// lightened by a factor of 1.3, and any other state the same darkened. The mark is drawn inside
// the picture inset 7 px at the sides and 5 px at top and bottom: for 28x24 that is the box from
// (7,5) to (21,19). Close crosses it with two diagonals; minimise draws a line along its bottom
// edge.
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

// The ring a key draws around its object while it has the keyboard focus.
void paintFocusRing(QWidget* w)
{
    // The solid ring sits 1 px in, so its 2 px pen stays inside the widget. The dotted ring sits
    // 3.5 px in, so its 1 px pen lands on whole pixels.
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::Accent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(theme::Text, 1, Qt::DotLine));
    p.drawRoundedRect(QRectF(w->rect()).adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
}

// What the built-in look writes on a button: its label, or a mark for a button that shows a
// picture only.
QString plainButtonText(const face::Object& o, bool toggled = false)
{
    // A labelled button gives its label, or its toggled label while toggled when that label is not
    // empty.
    if (!face::PictureOnly(o))
        return toggled && !o.toggledLabel.isEmpty() ? o.toggledLabel : o.label;
    // Picture-only buttons are matched by name against this table. An unknown name gives an empty
    // text, which makeKeys replaces with the object's name.
    static const std::pair<const char*, const char*> marks[] = {
        {"profiles", "\u25be"}, {"browse", "\u2026"}, {"open", "\u2197"},
        {"play", "\u25b6"}, {"pause", "\u275a\u275a"}, {"stopplay", "\u25a0"}};
    for (const auto& [name, mark] : marks)
        if (o.name == QLatin1String(name))
            return QString::fromUtf8(mark);
    return {};
}

// Return or keypad Enter, allowing Shift and the keypad flag that keypad Enter carries. Ctrl+Enter
// or Alt+Enter are left to other handlers.
bool isEnterKey(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

} // namespace

// A button of the skin for the keyboard: Tab stops on it, Space and Enter press it. The mouse
// passes through it to the face.
class SkinKey : public QAbstractButton {
public:
    // Takes Tab focus only, since the mouse passes through it and a click can never focus it. A
    // click goes through pressKey under the object's name, so the keyboard starts the same window
    // action or clicked signal as the mouse.
    SkinKey(SkinHost* host, const QString& name) : QAbstractButton(host), host_(host), name_(name)
    {
        setObjectName(name);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::clicked, host, [this] { host_->pressKey(name_); });
    }

protected:
    // Only the focus ring is drawn here; the object's picture is painted by the host underneath.
    void paintEvent(QPaintEvent*) override
    {
        if (hasFocus())
            paintFocusRing(this);
    }
    // Enter clicks once, and auto-repeats are dropped so a held key gives a single click. Space
    // and other keys go to QAbstractButton, which clicks when Space is released.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (isEnterKey(e) && !e->isAutoRepeat()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    // The host's paintEvent picks the Hover picture for a button whose key has focus, so the
    // object's area must be repainted on every focus change.
    void focusInEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusInEvent(e);
        host_->update(geometry());  // the object shows its hover picture while focused
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusOutEvent(e);
        host_->update(geometry());
    }

private:
    SkinHost* host_;
    QString name_;
};

namespace {

// The play bar for the keyboard: arrows, Page keys, Home and End move it as a drag would.
class SkinSlideKey : public QAbstractSlider {
public:
    // The range 0..10000 matches the Handle position scale: one arrow step is 100 (1%), one page
    // step is 1000 (10%).
    SkinSlideKey(QWidget* host, std::function<void(int)> slide) : QAbstractSlider(host), slide_(std::move(slide))
    {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setRange(0, 10000);
        setSingleStep(100);
        setPageStep(1000);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (hasFocus())
            paintFocusRing(this);
    }
    // Computes a target from the current value and reports it through slide_ without setting its
    // own value. The value changes only when the host's Handle::setPosition writes it back.
    // Example: value 9950 and Right gives 10050, clamped to 10000. Keys it does not handle go to
    // QWidget, which skips QAbstractSlider's own key handling.
    void keyPressEvent(QKeyEvent* e) override
    {
        int to = value();
        switch (e->key()) {
        case Qt::Key_Left: case Qt::Key_Down: to -= singleStep(); break;
        case Qt::Key_Right: case Qt::Key_Up: to += singleStep(); break;
        case Qt::Key_PageDown: to -= pageStep(); break;
        case Qt::Key_PageUp: to += pageStep(); break;
        case Qt::Key_Home: to = minimum(); break;
        case Qt::Key_End: to = maximum(); break;
        default: QWidget::keyPressEvent(e); return;
        }
        slide_(std::clamp(to, minimum(), maximum()));
    }
    // Repaints so the focus ring appears or disappears.
    void focusInEvent(QFocusEvent* e) override { QAbstractSlider::focusInEvent(e); update(); }
    void focusOutEvent(QFocusEvent* e) override { QAbstractSlider::focusOutEvent(e); update(); }

private:
    std::function<void(int)> slide_;
};

} // namespace

// The per-name state handed to listeners through SkinObject. The host reads and writes its public
// fields directly. One Handle exists per name, whichever layout is shown.
class SkinHost::Handle : public SkinObject {
public:
    Handle(SkinHost& host, QString name) : host_(host), name_(std::move(name)) {}
    QString name() const override { return name_; }
    // Stores the text that paintEvent draws and updates a QLabel key of that name. It does not
    // repaint the painted text; redraw does.
    void setText(const QString& text) override
    {
        text_ = text;
        if (auto* label = dynamic_cast<QLabel*>(host_.keyOf(name_)))
            label->setText(text);
    }
    // Repaints only the object's rectangle in the shown layout. A name missing from that layout
    // gives an empty rectangle, and nothing is repainted.
    void redraw() override
    {
        const QRect r = host_.objectRect(name_);
        if (!r.isEmpty())
            host_.update(r);
    }
    // Clamps to the slider scale: 12000 becomes 10000 and -5 becomes 0. The key gets the value
    // with its signals blocked, so a change made from the host side raises no slider signals.
    void setPosition(int position) override
    {
        position_ = std::clamp(position, 0, 10000);
        if (auto* slider = dynamic_cast<QAbstractSlider*>(host_.keyOf(name_))) {
            const QSignalBlocker quiet(slider);
            slider->setValue(position_);
        }
    }
    int position() const override { return position_; }
    // Only a real change counts. showToggled relabels a plain push button, and redraw makes
    // paintEvent pick the toggled pictures.
    void setToggled(bool toggled) override
    {
        if (toggled_ == toggled)
            return;
        toggled_ = toggled;
        host_.showToggled(name_);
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

// Covers the whole window. Mouse tracking delivers moves without a pressed button, for hover and
// the mouseMoved signal. A plain face is installed at once, so there is always a layout for
// layout() to return.
SkinHost::SkinHost(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("Skin1"));
    setGeometry(window->rect());
    setMouseTracking(true);
    // The skin draws the window's frame itself.
    window->setWindowFlag(Qt::FramelessWindowHint);
    usePlainFace();
}

SkinHost::~SkinHost() = default;

// Builds a one-layout face from the widget's current size: a drag strip across the top, a caption
// starting 10 px in, and minimise and close buttons at width-60 and width-30 (28x24 each, 2 px
// down). For width 400 they span 340..367 and 370..397, and the caption ends at 330. The buttons'
// pictures are made in memory, so they have no file to decode.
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
    // The title comes first and the caption over it; the buttons appended below lie on top of
    // both.
    plain.objects = {title, caption};
    for (bool close : {false, true}) {
        ObjectDef b;
        b.name = close ? QStringLiteral("close") : QStringLiteral("minimize");
        b.type = ObjectType::Button;
        b.action = close ? WindowAction::Close : WindowAction::Minimize;
        b.rect = QRect(width() - (close ? 30 : 60), 2, 28, 24);
        for (int st = 0; st < 4; ++st)
            b.pictures[st] = skin::Picture(plainGlyph(b.rect.size(), close, st));
        b.toggledPictures = b.pictures;
        plain.objects.append(b);
    }
    form_.layouts = {plain};
    // builtIn_ is false here, so paintEvent paints the plain strip instead of a background
    // picture, unless loaded_ is set.
    layoutIndex_ = 0;
    builtIn_ = false;
    // Buttons of the built-in face may be in the middle of their own click, so they are deleted
    // once control returns.
    for (auto& [name, button] : buttons_)
        button->deleteLater();
    buttons_.clear();
    // Display objects are not part of the plain face.
    handles_.clear();
    for (const ObjectDef& o : plain.objects)
        handles_.emplace(o.name, std::make_unique<Handle>(*this, o.name));
    // Painting reads text from the handle, not from the ObjectDef, so the caption's handle carries
    // the window title.
    handles_.at(caption.name)->text_ = caption.text;
    // makeKeys dereferences each object's handle, so the handles must exist first.
    makeKeys();
    update();
}

// Returns true whenever the form can be used, even with faults; `error` gets their message, which
// is empty without faults. A requested layout the form lacks makes the whole form unusable.
// Failure installs the plain face and returns false.
bool SkinHost::loadSkin(const QString& path, const QString& formName, QString* error, const QString& layoutName)
{
    skin::SkinReading reading = skin::readSkin(path, formName);
    int index = 0;
    if (reading.form && !layoutName.isEmpty()) {
        const QList<skin::LayoutDef>& layouts = reading.form->layouts;
        const auto it = std::find_if(layouts.begin(), layouts.end(), [&](const skin::LayoutDef& l) { return l.name == layoutName; });
        if (it == layouts.end()) {
            // Another layout in its place would put its objects over the wrong controls.
            skin::noteFault(reading, {reading.form->line, QStringLiteral("the form has no layout \"%1\"").arg(layoutName)});
            reading.form.reset();
        } else {
            index = int(it - layouts.begin());
        }
    }
    // Hover and press indices belong to the old layout. skinPath_ is set even on failure, so
    // takeFaultMessage names the file last tried.
    hovered_ = pressed_ = -1;
    lateFaults_.clear();
    skinPath_ = path;
    if (!reading.form) {
        if (error)
            *error = skin::faultMessage(path, reading);
        loaded_ = false;
        usePlainFace();
        return false;
    }
    // Removes the built-in face's buttons. loaded_ must be true before settleLayout, which does
    // nothing otherwise.
    for (auto& [name, button] : buttons_)
        button->deleteLater();
    buttons_.clear();
    builtIn_ = false;
    loaded_ = true;
    form_ = std::move(*reading.form);
    layoutIndex_ = index;
    // The cache is keyed by file path, so the previous skin's decoded pictures are dropped.
    pixels_.clear();
    handles_.clear();
    // Handles cover every layout's names, not only the shown layout's, so their state carries over
    // in applyLayout. A name found in several layouts keeps the first one's initial text.
    for (const skin::LayoutDef& l : form_.layouts)
        for (const ObjectDef& o : l.objects)
            if (!handles_.count(o.name)) {
                auto h = std::make_unique<Handle>(*this, o.name);
                h->text_ = o.text;
                handles_.emplace(o.name, std::move(h));
            }
    // Decode faults of the shown layout join this reading's message. Other layouts are checked
    // when applyLayout shows them, and their faults go to lateFaults_.
    for (const skin::SkinFault& f : settleLayout())
        skin::noteFault(reading, f);
    if (error)
        *error = skin::faultMessage(path, reading);
    makeKeys();
    update();
    return true;
}

// Builds a reading with a form present, as for a usable file, so noteFault keeps the first
// MaxFaults in line order. Clearing lateFaults_ reports each late fault once.
QString SkinHost::takeFaultMessage()
{
    skin::SkinReading late;
    late.form = skin::FormDef();
    for (const skin::SkinFault& f : std::as_const(lateFaults_))
        skin::noteFault(late, f);
    lateFaults_.clear();
    return skin::faultMessage(skinPath_, late);
}

// Checks the shown layout's pictures by decoding them through pixels(), which also fills the
// cache, and swaps any that fail for drawn ones. The swaps are written into form_, and a made
// picture has no file. A second settle of the same layout therefore finds nothing new to report.
// Without a loaded skin there is nothing to check.
QList<skin::SkinFault> SkinHost::settleLayout()
{
    QList<skin::SkinFault> faults;
    if (!loaded_)
        return faults;
    skin::LayoutDef& l = form_.layouts[layoutIndex_];
    const QDir folder = QFileInfo(skinPath_).absoluteDir();
    // The key is the object's description plus the file. Two states of one button naming the same
    // broken file give one fault; the same file in two objects gives one fault each.
    QSet<QString> told;  // object and file: one fault each
    // Only a picture with a file can fail, by decoding to a null image. Pictures made in memory
    // never fail.
    const auto failed = [this](const skin::Picture& pic) { return !pic.file.isEmpty() && pixels(pic).isNull(); };
    const auto tell = [&](const skin::Picture& pic, int line, const QString& what, const QString& then) {
        if (told.contains(what + u'\n' + pic.file))
            return;
        told.insert(what + u'\n' + pic.file);
        faults.append({line, QStringLiteral("cannot decode the picture \"%1\"; %2 %3")
                                 .arg(folder.relativeFilePath(pic.file), what, then)});
    };
    if (failed(l.background)) {
        tell(l.background, l.line, QStringLiteral("layout \"%1\"").arg(l.name), QStringLiteral("is drawn on a plain background"));
        // The plain background is made at the form's size and has no file, so pixels() returns it
        // as is.
        QImage plain(form_.size, QImage::Format_ARGB32_Premultiplied);
        plain.fill(PlainFace);
        l.background = skin::Picture(std::move(plain));
    }
    for (ObjectDef& o : l.objects) {
        switch (o.type) {
        case ObjectType::Button: {
            const QString what = QStringLiteral("button \"%1\"").arg(o.name);
            const QString normalInstead = QStringLiteral("shows its normal picture instead");
            // o.plain may already be set by the reading, for a button without a normal picture.
            // Only a button still drawn from pictures has its states checked.
            if (!o.plain && failed(o.pictures[skin::Normal])) {
                tell(o.pictures[skin::Normal], o.line, what, QStringLiteral("takes the built-in look"));
                o.plain = true;
            }
            if (!o.plain) {
                for (int st : {skin::Hover, skin::Pressed, skin::Disabled})
                    if (failed(o.pictures[st])) {
                        tell(o.pictures[st], o.line, what, normalInstead);
                        // The failed state shares the normal picture, file included, and so uses
                        // the same cache entry.
                        o.pictures[st] = o.pictures[skin::Normal];
                    }
                // The toggled normal picture is settled first, falling back to the untoggled
                // normal picture. The toggled states below copy it, so they always get a usable
                // picture.
                if (failed(o.toggledPictures[skin::Normal])) {
                    tell(o.toggledPictures[skin::Normal], o.line, what, normalInstead);
                    o.toggledPictures[skin::Normal] = o.pictures[skin::Normal];
                }
                for (int st : {skin::Hover, skin::Pressed, skin::Disabled})
                    if (failed(o.toggledPictures[st])) {
                        tell(o.toggledPictures[st], o.line, what, normalInstead);
                        o.toggledPictures[st] = o.toggledPictures[skin::Normal];
                    }
            } else if (o.action == WindowAction::Close || o.action == WindowAction::Minimize) {
                // The frameless window's own buttons take the plain face's glyphs.
                for (int st = 0; st < 4; ++st)
                    o.pictures[st] = skin::Picture(plainGlyph(o.rect.size(), o.action == WindowAction::Close, st));
                // plain is cleared so the host paints these glyphs itself instead of makeKeys
                // putting a push button there.
                o.toggledPictures = o.pictures;
                o.plain = false;
            }
            break;
        }
        case ObjectType::Slider: {
            const QString what = QStringLiteral("slider \"%1\"").arg(o.name);
            if (failed(o.track)) {
                tell(o.track, o.line, what, QStringLiteral("is drawn plainly"));
                o.track = skin::plainTrack(o.rect.size());
            }
            // Both thumbs are replaced together so they match in size. The break gives one fault
            // even when both fail.
            for (const skin::Picture* thumb : {&o.thumb, &o.thumbHover})
                if (failed(*thumb)) {
                    tell(*thumb, o.line, what, QStringLiteral("is drawn plainly"));
                    o.thumb = skin::plainThumb(o.rect.height(), false);
                    o.thumbHover = skin::plainThumb(o.rect.height(), true);
                    break;
                }
            break;
        }
        case ObjectType::Text:
        case ObjectType::Area:
            break;
        }
    }
    return faults;
}

// Only a plain push button shows the toggle as text; buttons drawn from pictures show it through
// toggledPictures when repainted.
void SkinHost::showToggled(const QString& name)
{
    const ObjectDef* o = objectDef(name);
    auto* b = qobject_cast<QPushButton*>(keyOf(name));
    if (o && o->plain && b)
        b->setText(plainButtonText(designOf(*o), handle(name)->toggled_));
}

// Starts from the plain face and sets builtIn_, so paintEvent draws the background picture painted
// here. Design objects become skin objects, and each button named in `commands` becomes a
// QPushButton in buttons_, which makeKeys leaves alone. The panels and captions are painted into
// the background once, not drawn per object.
void SkinHost::useBuiltInFace(const face::Layout& design, const QStringList& commands)
{
    usePlainFace();
    builtIn_ = true;
    skin::LayoutDef& plain = form_.layouts.first();
    plain.name = design.name;
    const int band = design.bandHeight;
    {
        QImage painted(size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(PlainFace);
        plain.background = skin::Picture(std::move(painted));
        QPainter p(&plain.background.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(0, 0, width(), band, PlainStrip);
        // A panel with an empty rectangle is skipped. The half-pixel inset puts the 1 px border on
        // whole pixels.
        auto frame = [&](const QRect& r, const QColor& fill) {
            if (r.isEmpty())
                return;
            p.setPen(QPen(theme::Border, 1));
            p.setBrush(fill);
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
        // Captions of labelled areas become pixels of the background, not objects, so nothing can
        // change them later.
        for (const face::Object& o : design.objects) {
            if (o.kind != face::Kind::Area || o.label.isEmpty())
                continue;
            const int align = o.look == face::Look::LabelRight ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            p.drawText(o.rect, align, o.label);
        }
    }
    // The plain face's strip, caption and window buttons stay; the design's title band is taller.
    plain.objects[0].rect.setHeight(band);
    for (const face::Object& o : design.objects) {
        // Unnamed objects are skipped, and so are objects with an action, since the plain face
        // already brings the window buttons. Names already present (title, caption, minimise,
        // close) are skipped too.
        if (o.name.isEmpty() || o.action != face::Action::None || objectDef(o.name))
            continue;
        ObjectDef d;
        d.name = o.name;
        d.rect = o.rect;
        switch (o.kind) {
        case face::Kind::Area:
        case face::Kind::Button:
            d.type = ObjectType::Area;  // a button's place: menus drop under it, hints follow the mouse
            break;
        case face::Kind::Text:
            if (o.name == QLatin1String("caption"))
                continue;
            d.type = ObjectType::Text;
            d.text = o.label;
            d.fontSize = 12;
            d.color = o.look == face::Look::HintLine ? theme::TextDim : theme::Text;
            break;
        // The track is a 4 px band centred on the object's height: for height 20 it covers rows
        // 8..11. The thumb is 10 px wide and as tall as the object. By Qt's implicit sharing,
        // refilling `thumb` detaches it, so d.thumb keeps the first fill.
        case face::Kind::Slider: {
            d.type = ObjectType::Slider;
            QImage track(o.rect.size(), QImage::Format_ARGB32_Premultiplied);
            track.fill(Qt::transparent);
            QPainter(&track).fillRect(QRect(0, o.rect.height() / 2 - 2, o.rect.width(), 4), theme::Well);
            QImage thumb(QSize(10, o.rect.height()), QImage::Format_ARGB32_Premultiplied);
            thumb.fill(theme::PanelLight);
            d.thumb = skin::Picture(thumb);
            thumb.fill(theme::Accent);
            d.thumbHover = skin::Picture(thumb);
            d.track = skin::Picture(track);
            break;
        }
        }
        plain.objects.append(d);
        // The name was just checked absent from the layout, so emplace adds a new handle.
        handles_.emplace(d.name, std::make_unique<Handle>(*this, d.name));
        handle(d.name)->text_ = d.text;
    }
    // The commands as ordinary buttons, where the design puts its own.
    for (const face::Object& o : design.objects) {
        if (o.kind != face::Kind::Button || o.action != face::Action::None || !commands.contains(o.name))
            continue;
        // Sits at the design's rectangle. Only a picture-only button gets a tooltip, since a
        // labelled one already shows its words. The event filter lets the hint line follow the
        // mouse onto it.
        auto* b = new QPushButton(this);
        b->setObjectName(o.name);
        // Exactly the skin's place: the window's sheet would make small buttons taller.
        b->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px 2px; }"));
        b->setGeometry(o.rect);
        b->setText(plainButtonText(o));
        if (face::PictureOnly(o))
            b->setToolTip(face::HintOf(o.name));
        b->setAccessibleName(face::SpokenName(o));
        b->setAccessibleDescription(face::HintOf(o.name));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(true);  // Enter presses it, as Space does
        const QString name = o.name;
        connect(b, &QPushButton::clicked, this, [this, name] { pressKey(name); });
        b->installEventFilter(this);
        b->show();
        buttons_.emplace(name, b);
    }
    makeKeys();
    update();
}

// Built-in push buttons are looked up first. makeKeys skips their names, so the two maps never
// hold the same name.
QWidget* SkinHost::keyOf(const QString& name) const
{
    if (const auto b = buttons_.find(name); b != buttons_.end())
        return b->second;
    const auto k = keys_.find(name);
    return k == keys_.end() ? nullptr : k->second;
}

// Looks for a built-in design whose layout has the shown layout's name and takes its object of the
// same name, so skin objects get its spoken names and hints. Failing that, it returns an object
// carrying only name, kind and rectangle.
face::Object SkinHost::designOf(const ObjectDef& o) const
{
    for (bool dvd : {false, true})
        for (bool vemra : {false, true}) {
            const face::Layout& l = face::LayoutOf(dvd, vemra);
            if (l.name != layout().name)
                continue;
            for (const face::Object& d : l.objects)
                if (d.name == o.name)
                    return d;
        }
    face::Object d;
    d.name = o.name;
    d.kind = o.type == ObjectType::Button ? face::Kind::Button : o.type == ObjectType::Text ? face::Kind::Text
           : o.type == ObjectType::Slider ? face::Kind::Slider : face::Kind::Area;
    d.rect = o.rect;
    return d;
}

// Makes one widget per object of the shown layout in drawing order, which is also their default
// Tab order. Areas get none, and names held by built-in push buttons are skipped. Each key takes
// its object's rectangle and its handle's enabled state.
void SkinHost::makeKeys()
{
    // A key may be the one being pressed right now: old keys go once control returns.
    for (auto& [name, key] : keys_) {
        // Hidden at once so it stops drawing and taking focus before its deferred deletion.
        key->hide();
        key->deleteLater();
    }
    keys_.clear();
    for (const ObjectDef& o : layout().objects) {
        if (buttons_.count(o.name))
            continue;
        const face::Object design = designOf(o);
        QWidget* key = nullptr;
        switch (o.type) {
        case ObjectType::Button: {
            if (o.plain) {
                // Without a usable picture: a push button as the built-in face has.
                auto* b = new QPushButton(this);
                b->setObjectName(o.name);
                b->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px 2px; }"));
                const QString text = plainButtonText(design, handle(o.name)->toggled_);
                // An empty text falls back to the object's name, so no button shows blank.
                b->setText(text.isEmpty() ? o.name : text);
                if (face::PictureOnly(design))
                    b->setToolTip(face::HintOf(o.name));
                b->setAccessibleName(face::SpokenName(design));
                b->setFocusPolicy(Qt::StrongFocus);
                b->setAutoDefault(true);
                const QString name = o.name;
                connect(b, &QPushButton::clicked, this, [this, name] { pressKey(name); });
                b->installEventFilter(this);
                key = b;
                break;
            }
            auto* k = new SkinKey(this, o.name);
            k->setText(face::SpokenName(design));
            if (face::PictureOnly(design))
                k->setToolTip(face::HintOf(o.name));
            key = k;
            break;
        }
        case ObjectType::Slider: {
            const QString name = o.name;
            auto* k = new SkinSlideKey(this, [this, name](int to) { slideKey(name, to); });
            k->setObjectName(name);
            // Starts from the handle's position, so a new key keeps the bar where it was.
            k->setValue(handle(name)->position_);
            k->setAccessibleName(face::SpokenName(design));
            key = k;
            break;
        }
        case ObjectType::Text: {
            // Shows the handle's text to the keyboard while the mouse passes through to the host.
            auto* k = new ReadingLabel(handle(o.name)->text_, this);
            k->setObjectName(o.name);
            k->setAttribute(Qt::WA_TransparentForMouseEvents);
            key = k;
            break;
        }
        case ObjectType::Area:
            continue;
        }
        key->setGeometry(o.rect);
        key->setAccessibleDescription(face::HintOf(o.name));
        key->setEnabled(handle(o.name)->enabled_);
        key->show();
        keys_.emplace(o.name, key);
    }
}

// The keyboard's counterpart of a mouse release: names not in the shown layout and disabled
// objects are ignored, and Drag does nothing.
void SkinHost::pressKey(const QString& name)
{
    const ObjectDef* o = objectDef(name);
    if (!o || !isObjectEnabled(name))
        return;
    switch (o->action) {
    case WindowAction::Minimize: window()->showMinimized(); break;
    case WindowAction::Close: emit closeRequested(); break;
    case WindowAction::Drag: break;
    case WindowAction::None: emit clicked(name); break;
    }
}

// Acts out a press and release at the bar's centre, so listeners see the same signals as for a
// mouse press. Only a listener that calls trackSlider during mouseDown lets the position move, for
// example from 5000 to 5100 on Right. trackRequested_ is cleared after use so a request never
// carries over to the next press.
void SkinHost::slideKey(const QString& name, int position)
{
    const QRect r = objectRect(name);
    if (r.isEmpty() || !isObjectEnabled(name))
        return;
    trackRequested_ = false;
    emit mouseDown(name, Qt::LeftButton, r.center().x(), r.center().y());
    // Only a bar the listeners let follow the mouse moves (the preview's, while it plays).
    if (trackRequested_) {
        Handle* h = handle(name);
        h->setPosition(position);
        h->redraw();
    }
    trackRequested_ = false;
    emit mouseUp(name, Qt::LeftButton, r.center().x(), r.center().y());
}

// Reports only widgets that are currently their name's key, so a button waiting for deletion stays
// quiet. The centre is in host coordinates, since the keys are the host's children.
bool SkinHost::eventFilter(QObject* watched, QEvent* e)
{
    // The hint line follows the mouse over the built-in face's buttons too.
    if (e->type() == QEvent::Enter && watched->isWidgetType()) {
        const QWidget* w = static_cast<QWidget*>(watched);
        if (keyOf(w->objectName()) == w)
            emit mouseMoved(w->objectName(), w->geometry().center().x(), w->geometry().center().y());
    }
    return QWidget::eventFilter(watched, e);
}

// The keys let the mouse through, so tooltips arrive here. The topmost object's key supplies the
// text, shown until the mouse leaves that object's rectangle. Every tooltip event is accepted, so
// the host's own tooltip never shows.
bool SkinHost::event(QEvent* e)
{
    // The keys let the mouse through, so the face shows their tooltips.
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int index = objectAt(help->pos());
        const QWidget* key = index >= 0 ? keyOf(layout().objects[index].name) : nullptr;
        if (key && !key->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), key->toolTip(), this, layout().objects[index].rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

// An unknown name selects layout 0; for duplicate names the last one wins. Faults of the newly
// shown layout wait in lateFaults_ for takeFaultMessage.
void SkinHost::applyLayout(const QString& layoutName)
{
    int index = 0;
    for (int i = 0; i < form_.layouts.size(); ++i)
        if (form_.layouts[i].name == layoutName)
            index = i;
    // Only the layout on screen holds its pixels.
    if (index != layoutIndex_)
        pixels_.clear();
    layoutIndex_ = index;
    lateFaults_ += settleLayout();
    makeKeys();
    // A text object keeps what was written to it; one never written shows this layout's text.
    for (const ObjectDef& o : layout().objects)
        if (o.type == ObjectType::Text && handle(o.name)->text_.isEmpty())
            handle(o.name)->text_ = o.text;
    // Old hover and press indices point into the previous layout's list.
    hovered_ = pressed_ = -1;
    update();
}

QString SkinHost::layoutName() const
{
    return layout().name;
}

// at() needs a valid index; layoutIndex_ is set together with form_ in every place that replaces
// the form.
const skin::LayoutDef& SkinHost::layout() const
{
    return form_.layouts.at(layoutIndex_);
}

// Returns the handle for any name in the form, shown or not, and null for an unknown name.
SkinObject* SkinHost::findObject(const QString& name)
{
    return handle(name);
}

SkinHost::Handle* SkinHost::handle(const QString& name) const
{
    const auto it = handles_.find(name);
    return it == handles_.end() ? nullptr : it->second.get();
}

// Looks in the shown layout only and returns the first object of that name.
const ObjectDef* SkinHost::objectDef(const QString& name) const
{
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

// The handle keeps the state for when the object is shown later; a key exists only for the shown
// layout.
void SkinHost::setObjectEnabled(const QString& name, bool enabled)
{
    if (Handle* h = handle(name)) {
        h->enabled_ = enabled;
        h->redraw();
    }
    if (QWidget* key = keyOf(name))
        key->setEnabled(enabled);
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

// Listeners call this while handling mouseDown, to let the pressed bar follow the mouse.
void SkinHost::trackSlider()
{
    trackRequested_ = true;
}

// Searches from the end because later objects lie on top, so the topmost object wins; -1 means the
// point is over none.
int SkinHost::objectAt(QPoint p) const
{
    const QList<ObjectDef>& objects = layout().objects;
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

// Repaints both the old and the new object. The hand cursor shows only over enabled buttons and
// sliders.
void SkinHost::setHovered(int index)
{
    if (index == hovered_)
        return;
    repaintObject(hovered_);
    hovered_ = index;
    repaintObject(hovered_);
    const ObjectDef* o = index >= 0 ? &layout().objects[index] : nullptr;
    const bool active = o && (o->type == ObjectType::Button || o->type == ObjectType::Slider) && handle(o->name)->enabled_;
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Maps x to 0..10000 with the thumb centred under the mouse, rounding to nearest. Example: rect
// left 100, width 210, thumb 10 gives span 200; x=205 gives offset 100 and (1000000+100)/200 =
// 5000. Out-of-range offsets are clamped by setPosition, and a thumb as wide as the bar gives 0.
void SkinHost::followSlider(int x)
{
    if (pressed_ < 0)
        return;
    const ObjectDef& o = layout().objects[pressed_];
    const int span = o.rect.width() - o.thumb.width();
    const int offset = x - o.rect.left() - o.thumb.width() / 2;
    Handle* h = handle(o.name);
    h->setPosition(span > 0 ? int((qint64(offset) * 10000 + span / 2) / span) : 0);
    h->redraw();
}

// The pixel size is the rounded font size: 9 gives 9 px, 12.5 gives 13 px.
QFont SkinHost::fontOf(const ObjectDef& o)
{
    QFont font(o.fontFamily);
    font.setPixelSize(qRound(o.fontSize));
    font.setBold(o.bold);
    return font;
}

// Elides the text to the object's width, keeping its end.
QString SkinHost::shown(const ObjectDef& o, const QString& text)
{
    return elide::keepingEnd(text, QFontMetrics(fontOf(o)), o.rect.width());
}

QString SkinHost::shownText(const QString& name, const QString& text) const
{
    const ObjectDef* o = objectDef(name);
    return o ? shown(*o, text) : text;
}

QFont SkinHost::textFont(const QString& name) const
{
    const ObjectDef* o = objectDef(name);
    return o ? fontOf(*o) : QFont();
}

// A picture made in memory is returned directly. The rest are read once per file into pixels_, and
// a failed read gives a null image.
const QImage& SkinHost::pixels(const skin::Picture& picture)
{
    if (picture.file.isEmpty())
        return picture.image;
    // Read when its layout is shown (the double-size set on a high-density screen, drawn at
    // the same size) and kept while it is; a state without a picture of its own names the
    // normal one's file and shares its pixels. A file that no longer reads draws nothing.
    auto it = pixels_.find(picture.file);
    if (it == pixels_.end())
        it = pixels_.insert(picture.file, pictures::read(picture.file, devicePixelRatioF()));
    return *it;
}

// Paints the background, then every object the update region touches, in drawing order. A disabled
// button takes its Disabled picture first. Pressed needs the pressed object also under the mouse.
// Hover needs either the mouse with no press in progress or keyboard focus on the button's key. A
// button pressed and then left by the mouse shows Normal.
void SkinHost::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    if (loaded_ || builtIn_) {
        p.drawImage(0, 0, pixels(layout().background));
    } else {
        p.fillRect(rect(), PlainFace);
        p.fillRect(0, 0, width(), PlainStripHeight, PlainStrip);
    }
    const QList<ObjectDef>& objects = layout().objects;
    for (int i = 0; i < objects.size(); ++i) {
        const ObjectDef& o = objects[i];
        if (!event->region().intersects(o.rect))
            continue;
        const Handle* h = handle(o.name);
        switch (o.type) {
        case ObjectType::Button: {
            if (o.plain)
                break;  // its push button draws it
            int state = skin::Normal;
            if (!h->enabled_)
                state = skin::Disabled;
            else if (i == pressed_ && i == hovered_)
                state = skin::Pressed;
            else if ((i == hovered_ && pressed_ < 0) || (keyOf(o.name) && keyOf(o.name)->hasFocus()))
                state = skin::Hover;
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
            // The thumb lights while hovered or while its drag follows the mouse.
            const skin::Picture& thumb = (i == hovered_ || (i == pressed_ && trackingSlider_)) ? o.thumbHover : o.thumb;
            const int span = o.rect.width() - thumb.width();
            // The inverse of followSlider: position 5000 and span 200 give (1000000+5000)/10000 =
            // 100, so the thumb sits 100 px in. It is centred vertically in the rectangle.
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
    // Without a platform move, the window follows the mouse at the offset taken when the drag
    // started.
    if (dragOffset_) {
        window()->move(event->globalPosition().toPoint() - *dragOffset_);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (trackingSlider_)
        followSlider(pos.x());
    const int index = objectAt(pos);
    setHovered(index);
    emit mouseMoved(index >= 0 ? layout().objects[index].name : QString(), pos.x(), pos.y());
}

// Records the press before telling the listeners, who may call trackSlider or change the layout.
// applyLayout resets pressed_, which stops the rest. A Drag area hands the move to the platform
// when it can; otherwise it keeps an offset for mouseMoveEvent. pressed_ is cleared for a drag, so
// its release clicks nothing.
void SkinHost::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = objectAt(pos);
    const QString name = index >= 0 ? layout().objects[index].name : QString();
    pressed_ = index;
    repaintObject(index);
    trackRequested_ = false;
    emit mouseDown(name, event->button(), pos.x(), pos.y());
    // A listener may have changed the layout meanwhile; only a still-valid press goes on.
    if (pressed_ != index || index < 0 || event->button() != Qt::LeftButton)
        return;
    const ObjectDef& o = layout().objects[index];
    if (o.action == WindowAction::Drag) {
        pressed_ = -1;
        QWindow* w = window()->windowHandle();
        if (!w || !w->startSystemMove())
            dragOffset_ = event->globalPosition().toPoint() - window()->pos();
        return;
    }
    // The bar follows the mouse only when a listener asked for it during mouseDown and the object
    // is enabled.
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
    // The last move is applied at the release point before tracking stops.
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
    // A click needs the left button, a release over the object that was pressed, and the object
    // enabled.
    if (index < 0 || event->button() != Qt::LeftButton || objectAt(pos) != index || !handle(name)->enabled_)
        return;
    // mouseUp may have changed the layout, so the index is checked against the list and the name
    // before acting.
    if (index >= layout().objects.size() || layout().objects[index].name != name)
        return;  // the layout changed while reporting
    switch (layout().objects[index].action) {
    case WindowAction::Minimize: window()->showMinimized(); break;
    case WindowAction::Close: emit closeRequested(); break;
    case WindowAction::Drag: break;
    case WindowAction::None: emit clicked(name); break;
    }
}

// Leaving the widget clears the hover, repaints the object and restores the arrow cursor.
void SkinHost::leaveEvent(QEvent*)
{
    setHovered(-1);
}
