// The face the window falls back to without a usable skin, drawn from the layout tables: the
// background with the layout's frames and captions, the display objects as plain skin objects,
// and an ordinary push button for each command button. SkinHost puts these together.
#pragma once

#include "face/LayoutTables.h"
#include "ui/skin/SkinFile.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <optional>

class QPushButton;
class QWidget;

namespace builtinface {

// The colours of the face and its title strip (also those of the host's plainest face).
inline const QColor FaceColour(0x14, 0x22, 0x3d);
inline const QColor StripColour(0x1f, 0x5f, 0xb0);

// What the built-in look writes on a button: its label (the toggled one while toggled), or a
// mark for a button that shows a picture only.
QString buttonText(const face::Object& o, bool toggled = false);

// The window's background: the title band, the layout's frames and the captions of its areas.
QImage background(const face::Layout& design, QSize size);

// A design object as a skin object (places for buttons, texts, the play bar); nullopt for the
// caption, which the plain face already shows.
std::optional<skin::ObjectDef> objectOf(const face::Object& o);

// The push button standing for a command button: at the object's place, with its label (or a
// mark for a picture-only button), hint and spoken name.
QPushButton* buttonFor(const face::Object& o, QWidget* parent);

} // namespace builtinface
