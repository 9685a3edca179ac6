#include "ui/profiles/PictureButton.h"

#include "ui/base/Pictures.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent, const QString& objectName, const QRect& geometry, bool reacts)
    : QWidget(parent), reacts_(reacts)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setMouseTracking(reacts);
    if (!reacts)
        setAttribute(Qt::WA_TransparentForMouseEvents);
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
