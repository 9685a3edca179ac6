// The three popup menus of the main window: their items in menu order (a separator is "-"),
// the named command each item runs and the skin object each drops from; and the keyboard
// shortcuts onto the same commands. Plain data: the window builds its menus from it.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <span>

namespace menus {

struct Item {
    const char* text;     // "-" for a separator
    const char* command;  // a name of the command table
};

inline constexpr std::array<Item, 12> PopFile = {{
    {"Add Files", "openfiles"}, {"Add Folder", "openfolder"}, {"-", nullptr},
    {"Cut...", "cutter"}, {"Remove", "remove"}, {"Clear", "clear"}, {"-", nullptr},
    {"Convert", "converter"}, {"Stop", "stopconverter"}, {"Pause", "pauseconverter"}, {"-", nullptr},
    {"Exit", "exit"},
}};

inline constexpr std::array<Item, 12> PopDvd = {{
    {"Add DVD", "dvdopen"}, {"Add IFO", "ifoopen"}, {"Cut...", "cutter"}, {"-", nullptr},
    {"Select All", "selectall"}, {"Unselect ALL", "unselectall"}, {"-", nullptr},
    {"Convert", "converter"}, {"Stop", "stopconverter"}, {"Pause", "pauseconverter"}, {"-", nullptr},
    {"Exit", "exit"},
}};

inline constexpr std::array<Item, 6> PopHelp = {{
    {"Help", "website"}, {"Our Website", "website"}, {"Support", "support"},
    {"Contact us", "support"}, {"-", nullptr}, {"About", "about"},
}};

// A menu opens under the left end of the tab that opens it, wherever the skin puts that tab:
// the drop point is the tab's rectangle as the skin gives it, not a number of its own.
struct Popup {
    const char* object;  // the skin object (a tab of the menu strip) that opens it
    const char* menu;    // the menu's object name
    std::span<const Item> items;
};

inline constexpr std::array<Popup, 3> Popups = {{
    {"help", "pop_help", PopHelp},
    {"file", "pop_file", PopFile},
    {"dvdfile", "pop_dvd", PopDvd},
}};

// Where a menu drops, in window coordinates: just under the bottom-left corner of its tab.
inline QPoint dropPoint(const QRect& tab)
{
    return QPoint(tab.left(), tab.top() + tab.height());
}

// Keyboard shortcuts run the same named commands; the DVD edition has its own for adding.
struct Shortcut {
    const char* sequence;
    const char* fileCommand;
    const char* dvdCommand;
};

inline constexpr std::array<Shortcut, 6> Shortcuts = {{
    {"Ctrl+O", "openfiles", "dvdopen"},
    {"Ctrl+Shift+O", "openfolder", "ifoopen"},
    {"Del", "remove", "remove"},
    {"Ctrl+Return", "converter", "converter"},
    {"Ctrl+P", "pauseconverter", "pauseconverter"},
    {"Ctrl+T", "cutter", "cutter"},
}};

} // namespace menus
