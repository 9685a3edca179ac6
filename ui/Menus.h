// The popup menus as widgets, built from the menu tables of face/MenuTables.h.
#pragma once

#include "face/MenuTables.h"

#include <QKeySequence>
#include <QList>

class QMenu;
class QWidget;

namespace menus {

// Builds a menu with `parent`'s style; each item's data is its command name, and an item
// whose command has a keyboard shortcut shows it.
QMenu* build(const Popup& popup, QWidget* parent);

// The key sequences of a shortcut: a Return in it is also taken from the keypad's Enter.
QList<QKeySequence> KeysOf(const Shortcut& shortcut);

} // namespace menus
