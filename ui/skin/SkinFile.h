// The skin file "skn.skn": a JSON text naming skin forms, each with one or more layouts (a
// background picture and named objects with rectangles). Reading checks every picture the form
// refers to (a regular file that reads as a picture, of the size its place needs) without
// decoding it: only the pictures on screen need their pixels, and the host reads them when it
// shows their layout. Every fault is collected with its line: an object (or a layout) with a
// fault is left out and the rest is kept; a fault in the text itself or in the form makes the
// file unusable. A picture that cannot be used costs its object nothing: a state picture gives
// way to the normal one, a button without its normal picture takes the built-in look, a slider
// without its pictures is drawn plainly.
// docs/skin-format.md has the format.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace skin {

enum class ObjectType { Button, Text, Slider, Area };

// What the host does itself when the object is used; None hands the events to the listeners.
enum class WindowAction { None, Drag, Minimize, Close };

enum ButtonState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// A picture of the skin: its file and size are known once the skin is read; a picture made in
// memory has no file and carries its pixels.
struct Picture {
    QString file;
    QSize size;
    QImage image;

    Picture() = default;
    explicit Picture(QImage made) : size(made.size()), image(std::move(made)) {}
    int width() const { return size.width(); }
    int height() const { return size.height(); }
};

struct ObjectDef {
    QString name;
    ObjectType type = ObjectType::Area;
    QRect rect;
    WindowAction action = WindowAction::None;
    int line = 0;  // where the object is defined, for messages

    bool plain = false;                  // button: drawn in the built-in look (no usable normal picture)
    std::array<Picture, 4> pictures;     // button: by ButtonState
    std::array<Picture, 4> toggledPictures; // button: its second state's, by ButtonState (or `pictures`)
    Picture track, thumb, thumbHover;    // slider
    QString text;                    // text: initial text
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    bool bold = false;
    QColor color = Qt::white;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct LayoutDef {
    QString name;
    int line = 0;  // where the layout is defined, for messages
    Picture background;
    QList<ObjectDef> objects;  // in drawing order: later objects lie on top
};

struct FormDef {
    QString name;
    int line = 0;  // where the form is defined, for messages
    QSize size;
    QList<LayoutDef> layouts;  // the first one is the fallback
};

struct SkinFault {
    int line;
    QString message;
};

// Faults kept in a reading, and how many of them a message lists.
inline constexpr int MaxFaults = 20;
inline constexpr int ShownFaults = 8;

struct SkinReading {
    std::optional<FormDef> form;  // nothing: the file cannot be used
    bool missing = false;         // the file does not exist
    QString openError;            // the file exists but cannot be opened
    QList<SkinFault> faults;      // the first MaxFaults faults, in file order
    int total = 0;                // every fault found
};

// Reads `formName` from the skin file at `path`. Pictures are named relative to the file's folder.
SkinReading readSkin(const QString& path, const QString& formName);

// The track and thumb a slider is drawn with when its own pictures cannot be used.
Picture plainTrack(QSize size);
Picture plainThumb(int height, bool hover);

// Adds a fault to a reading (kept among the first MaxFaults in line order, counted in total).
void noteFault(SkinReading& reading, const SkinFault& fault);

// One message naming the file and its first faults with their lines; empty when there are none.
QString faultMessage(const QString& path, const SkinReading& reading);

// readSkin, with its message in `error` (empty when the file had no fault).
std::optional<FormDef> readSkinForm(const QString& path, const QString& formName, QString* error);

} // namespace skin
