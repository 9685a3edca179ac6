// The skin host: draws the face of the frameless main window from "skn.skn" and reports mouse
// events per named skin object. It also offers the display objects' facets (SkinObject) and
// what a frameless window needs: a strip to drag it, minimise and close. Each object that acts
// has a key: an invisible widget over it that Tab reaches, that Space and Enter press, that
// draws the focus ring and that assistive technology reads (name, hint, state).
#pragma once

#include "face/Layouts.h"
#include "ui/skin/SkinFile.h"
#include "ui/base/SkinObject.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class SkinHost : public QWidget {
    Q_OBJECT
public:
    explicit SkinHost(QWidget* window);
    ~SkinHost() override;

    // Loads the skin file and applies the named form to the window, showing its layout
    // `layoutName` (empty: the first). Objects with a fault are left out; pictures that cannot
    // be read or decoded give way (a state's to the normal picture, a button's normal one to
    // the built-in look, a slider's and a background to plain drawing). `error` gets one
    // message naming the file and its first faults (empty without). False when the file is
    // missing or unusable, or has no layout of that name: the window then keeps a plain face.
    bool loadSkin(const QString& path, const QString& formName, QString* error, const QString& layoutName = QString());
    bool isLoaded() const { return loaded_; }
    // The faults met since loadSkin in the pictures of the layouts shown since, as one message
    // (empty without); they are told once.
    QString takeFaultMessage();

    // The face the window falls back to without a usable skin: the layout's frames, captions
    // and display objects drawn plainly, and an ordinary push button for each of its buttons
    // that runs one of `commands` (reported as clicks, like the skin's own).
    void useBuiltInFace(const face::Layout& layout, const QStringList& commands);
    bool usesBuiltInFace() const { return builtIn_; }

    // The widget that stands for an object for the keyboard (its key or, on the built-in face,
    // its push button); nullptr for an object that does not act or is not on the face.
    QWidget* keyOf(const QString& name) const;

    // Shows the form's layout of that name, or its first layout when it has none of that name.
    // Its pictures are read now (those that cannot be decoded give way as in loadSkin); the
    // previous layout's are freed.
    void applyLayout(const QString& layoutName);
    QString layoutName() const;

    // The named object, or nullptr when the skin has none of that name. The handle stays valid
    // for the host's lifetime, across layout changes.
    SkinObject* findObject(const QString& name);

    // The active layout's objects, in drawing order, and their rectangles (empty when absent).
    QStringList objectNames() const;
    QRect objectRect(const QString& name) const;
    // What a text object shows (its text facet's last value).
    QString objectText(const QString& name) const;
    // How the text object `name` draws `text`: in its font, shortened to its width keeping a
    // bracketed end (see ui/base/Elide.h).
    QString shownText(const QString& name, const QString& text) const;
    QFont textFont(const QString& name) const;

    // A disabled button shows its disabled picture and reports no click.
    void setObjectEnabled(const QString& name, bool enabled);
    bool isObjectEnabled(const QString& name) const;
    // A two-state button set to its second state (SkinObject::setToggled).
    bool isObjectToggled(const QString& name) const;

    // Called while a mouse-down on a slider is being reported: the slider then follows the
    // mouse until the button is released (the mouse-up is reported after the last move).
    void trackSlider();

signals:
    void clicked(const QString& name);
    void mouseDown(const QString& name, Qt::MouseButton button, int x, int y);
    void mouseUp(const QString& name, Qt::MouseButton button, int x, int y);
    // An empty name: the mouse is over no object (the bare face).
    void mouseMoved(const QString& name, int x, int y);
    void closeRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Handle;
    friend class SkinKey;

    // What a press of the object's key does: the click a mouse would give.
    void pressKey(const QString& name);
    // The play bar moved from the keyboard: reported as a press, a move and a release.
    void slideKey(const QString& name, int position);
    void makeKeys();
    // The design table's entry of an object of the active layout, when the skin is the one
    // drawn from those tables.
    face::Object designOf(const skin::ObjectDef& o) const;

    const skin::LayoutDef& layout() const;
    int objectAt(QPoint p) const;  // index in the active layout, or -1
    const skin::ObjectDef* objectDef(const QString& name) const;
    Handle* handle(const QString& name) const;
    void repaintObject(int index);
    void setHovered(int index);
    void followSlider(int x);
    void usePlainFace();
    // Reads the pictures of the layout on screen; those that cannot be decoded give way, each
    // told once as a fault.
    QList<skin::SkinFault> settleLayout();
    // A button in the built-in look shows its second state's label.
    void showToggled(const QString& name);
    static QFont fontOf(const skin::ObjectDef& o);
    static QString shown(const skin::ObjectDef& o, const QString& text);
    const QImage& pixels(const skin::Picture& picture);

    bool loaded_ = false;
    bool builtIn_ = false;
    std::map<QString, QWidget*> keys_;     // the active layout's keys, by object name
    std::map<QString, QWidget*> buttons_;  // the built-in face's push buttons
    skin::FormDef form_;
    QString skinPath_;
    QList<skin::SkinFault> lateFaults_;  // met after loadSkin, not told yet
    int layoutIndex_ = 0;
    QHash<QString, QImage> pixels_;  // pictures of the layout on screen drawn so far, by file
    std::map<QString, std::unique_ptr<Handle>> handles_;
    int hovered_ = -1;
    int pressed_ = -1;
    bool trackRequested_ = false;
    bool trackingSlider_ = false;
    std::optional<QPoint> dragOffset_;  // set while the window is moved by hand
};
