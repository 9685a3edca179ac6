// The design data of the window's four layouts (file or DVD edition, default or vemra brand):
// where the window's controls stand, and one table per layout listing every object of the
// skinned face (name, kind, rectangle, label, look, hint) with the frames painted around them.
// The artwork generator draws skn.skn and the face's pictures from these tables; the window
// places its controls from them. Geometry only: fonts, colours and pictures are the artwork's.
#pragma once

#include "face/Hints.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// The window's designed size: the face of every layout fills it.
namespace designed {
constexpr int windowWidth = 781;
constexpr int windowHeight = 558;
} // namespace designed

namespace face {

// Where the main window's controls stand (window pixels).
struct Controls {
    QRect lv;
    QRect ProgressBar1;
    QRect cb_channel;
    QRect cb_size;
    QRect cb_videobitrate;
    QRect cb_audiobitrate;
    QRect cb_audio;        // shown in the DVD layouts only
    QRect cb_subtitle;
    QRect ed_output;
    QRect Panel1;          // the category icon beside the profile name
    QRect pl_play;
    QRect pl_main;         // the picker's category column
    QPoint presetPanels;   // all 19 preset panels; their widths are the picker's
};

// The designed places: where the form creates its controls, before a layout moves them.
const Controls& DesignedControls();

// What a skin object is, as the skin file types it.
enum class Kind { Area, Button, Text, Slider };

// What the window's frame does itself when the object is used.
enum class Action { None, Drag, Minimize, Close };

// How the artwork draws an object.
enum class Look {
    None,        // nothing of its own (a place on the face)
    Tool,        // toolbar button: glyph above its label
    Primary,     // the convert button: a toolbar button in the accent colour
    Tab,         // a tab of the menu strip: glyph and label side by side
    Square,      // a small glyph button
    Minimize,    // the title band's two buttons
    Close,
    LabelLeft,   // a caption painted on the face, starting at its left end
    LabelRight,  // a caption ending at the right, next to what it names
    Heading,     // the options panel's heading
    Caption,     // text: the program's name in the title band
    ProfileName, // text: the chosen profile's name
    PlayTime,    // text: the elapsed preview time
    HintLine,    // text: the hint line
    PlayBar,     // slider: the preview position
};

// The picture a button (or the face) shows.
enum class Glyph {
    None, AddFiles, AddFolder, Remove, Clear, Convert, Stop, Disc, Ifo, Chapter, Cutter,
    Play, Pause, StopPlay, Browse, OpenFolder, Down, Gear, Help, File, Minimize, Close
};

struct Object {
    QString name;   // empty: painted on the face only, not a skin object (the caption "Profile")
    Kind kind = Kind::Area;
    QRect rect;
    QString label;  // what it shows: a button's or caption's text, a text object's first text
    Look look = Look::None;
    Glyph glyph = Glyph::None;
    Action action = Action::None;
    // A button with a second state (Pause that reads Resume while a batch is paused) shows
    // this label and glyph in it; an empty label: a button of one state.
    QString toggledLabel = {};
    Glyph toggledGlyph = Glyph::None;

    // Its hint line text number (0: the welcome line).
    int hint() const { return hints::indexFor(name); }
};

struct Layout {
    QString name;  // the skin layout's name: "file", "file-vemra", "dvd" or "dvd-vemra"
    bool dvd = false;
    bool vemra = false;
    Controls controls;
    // The objects in drawing order; the named ones in the order skn.skn lists them.
    QList<Object> objects;

    // The frames painted around the objects and controls.
    int bandHeight = 0;   // the title band across the top
    QRect logo;
    QRect menuStrip;      // behind the menu tabs
    QRect listWell;       // around lv
    QRect profileField;   // the profile's name with its button at the right end
    QRect optionsPanel;   // around the option boxes
    QRect playerPanel;    // around the preview
    QRect statusBar;      // around the hint line
};

// The layout of an edition and brand; LayoutFor and SkinLayoutName (core/EditionLayout.h) tell the rules.
const Layout& LayoutOf(bool dvdEdition, bool vemraBrand);

} // namespace face
