// A picture that acts as a button: it shows whatever picture it is given, reports mouse moves
// over it (with mouse tracking, as a hover) and a left click released inside it. A picture
// given as a file is read when the button is first painted: most buttons sit in panels that
// may never be opened.
#pragma once

#include <QPixmap>
#include <QWidget>

class PictureButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool highlighted READ highlighted)
public:
    // A button that does not react shows its picture and lets the mouse pass to its panel.
    PictureButton(QWidget* parent, const QString& objectName, const QRect& geometry, bool reacts);

    // A null picture leaves the button blank (its panel shows through).
    void setPicture(const QPixmap& picture, bool highlighted);
    // The picture in `file`, read when it is first needed; a file that then does not read
    // leaves the button blank.
    void setPictureFile(const QString& file, bool highlighted);
    const QPixmap& picture() const;  // reads a pending file
    bool pictureRead() const { return pendingFile_.isEmpty(); }
    bool highlighted() const { return highlighted_; }

signals:
    void hovered();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    mutable QPixmap picture_;
    mutable QString pendingFile_;
    bool highlighted_ = false;
    bool reacts_;
    bool pressed_ = false;
};
