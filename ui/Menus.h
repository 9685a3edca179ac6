// The popup menus as widgets, built from the menu tables of face/Menus.h.
#pragma once

#include "face/Menus.h"

class QMenu;
class QWidget;

namespace menus {

// Builds a menu with `parent`'s style; each item's data is its command name.
QMenu* build(const Popup& popup, QWidget* parent);

} // namespace menus
