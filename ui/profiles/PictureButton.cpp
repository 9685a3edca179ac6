#include "ui/profiles/PictureButton.h"

#include "face/Theme.h"
#include "ui/base/Pictures.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

class PictureButtonAccessible : public QAccessibleWidget {
public:
    explicit PictureButtonAccessible(PictureButton* b) : QAccessibleWidget(b, QAccessible::Button)
    {
        if (b->reacts())
            addControllingSignal(QStringLiteral("clicked()"));
    }
    // A nameless piece the keyboard passes by is a picture to a screen reader too.
    QAccessible::Role role() const override
    {
        return button()->reacts() && button()->focusPolicy() != Qt::NoFocus ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button && button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            button()->press();
        else
            QAccessibleWidget::doAction(name);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->highlighted())
            s.selected = true;
        return s;
    }

private:
    PictureButton* button() const { return static_cast<PictureButton*>(widget()); }
};

QAccessibleInterface* pictureButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureButton") && object && object->isWidgetType())
        return new PictureButtonAccessible(static_cast<PictureButton*>(object));
    return nullptr;
}

} // namespace

void InstallPictureButtonAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pictureButtonFactory);
        installed = true;
    }
}

PictureButton::PictureButton(QWidget* parent, const QString& objectName, const QRect& geometry, bool reacts)
    : QWidget(parent), reacts_(reacts)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setMouseTracking(reacts);
    // Tab focus only: a click must leave the focus where it is, or closing the picker after
    // the click would send it to whatever follows in the chain.
    setFocusPolicy(reacts ? Qt::TabFocus : Qt::NoFocus);
    if (!reacts)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    InstallPictureButtonAccessibility();
}

void PictureButton::press()
{
    emit hovered();
    emit clicked();
}

void PictureButton::setPicture(const QPixmap& picture, bool highlighted)
{
    picture_ = picture;
    pendingFile_.clear();
    highlighted_ = highlighted;
    update();
}

void PictureButton::setPictureFile(const QString& file, bool highlighted)
{
    picture_ = QPixmap();
    pendingFile_ = file;
    highlighted_ = highlighted;
    update();
}

const QPixmap& PictureButton::picture() const
{
    if (!pendingFile_.isEmpty()) {
        // Read through QImage: QPixmap's loader would answer a repeated read from its cache.
        // The set for the screen: double-size pictures on a high-density one.
        picture_ = QPixmap::fromImage(pictures::read(pendingFile_, devicePixelRatioF()));
        pendingFile_.clear();
    }
    return picture_;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const QPixmap& shown = picture();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
    if (hasFocus()) {
        // Two rings, so that one shows on a lit (accent) face as well as on a quiet one.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme::Text, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        painter.setPen(QPen(theme::Accent, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 2, 2);
    }
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit hovered();
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    // Accepted so that the press closes nothing behind the picker.
    event->accept();
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked();
}
