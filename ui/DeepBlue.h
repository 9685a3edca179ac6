// The "DeepBlue" style sheet: drop-down lists, popup menus (items 21 px, separators 5 px), the
// list, edit box, progress bar and the dialogs in the colours of the skin's dark-blue face.
#pragma once

#include <QString>

struct MainForm;

namespace deepblue {

inline constexpr int MenuItemHeight = 21;
inline constexpr int MenuSeparatorHeight = 5;

// What a sheet is for. Dialogs and message boxes hold controls of every kind: theirs is the
// whole sheet.
enum class Kind { OptionBox, List, Edit, Progress, Menu, Dialog };

// The sheet for that kind of control; its arrow pictures are read from `programDir` + "skin/".
QString styleSheet(const QString& programDir, Kind kind = Kind::Dialog);

// Gives the main form's controls their sheets. The window itself has none: under a sheet on
// the window every one of its widgets (the skin, the picker's pictures and panels) would go
// through the style-sheet style at start, which costs a good part of the start's time and
// memory for widgets it does not style.
void styleControls(const MainForm& form, const QString& programDir);

} // namespace deepblue
