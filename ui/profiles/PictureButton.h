// A picture that acts as a button: it shows whatever picture it is given, reports mouse moves
// over it (with mouse tracking, as a hover) and a left click released inside it. A picture
// given as a file is read when the button is first painted: most buttons sit in panels that
// may never be opened. A button that reacts can also take the keyboard focus (by Tab or from
// its picker, never by a click) and shows a ring while it has it; screen readers meet it as a
// push button under its accessible name, the others as pictures.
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
    bool reacts() const { return reacts_; }
    // What an assistive technology's press does: the click of a button that chooses, the hover
    // of one that only opens (a group opener).
    void press();

signals:
    void hovered();
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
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

// Installs the accessible interface of PictureButton; once per program, before the first
// button is shown.
void InstallPictureButtonAccessibility();
