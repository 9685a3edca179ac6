#include "ui/Menus.h"

#include <QMenu>

namespace menus {

QList<QKeySequence> KeysOf(const Shortcut& shortcut)
{
    const QString text = QLatin1String(shortcut.sequence);
    QList<QKeySequence> keys{QKeySequence(text)};
    if (text.contains(QLatin1String("Return")))
        keys.append(QKeySequence(QString(text).replace(QLatin1String("Return"), QLatin1String("Enter"))));
    return keys;
}

QMenu* build(const Popup& popup, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(popup.menu));
    for (const Item& item : popup.items) {
        if (QLatin1String(item.text) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QLatin1String(item.text));
        action->setData(QLatin1String(item.command));
        // Shown beside the item; the window's own shortcuts do the work, so the item's keys
        // are bound to the open menu alone and never compete with them.
        for (const Shortcut& k : Shortcuts)
            if (QLatin1String(item.command) == QLatin1String(k.fileCommand)
                || QLatin1String(item.command) == QLatin1String(k.dvdCommand)) {
                action->setShortcuts(KeysOf(k));
                action->setShortcutContext(Qt::WidgetShortcut);
                break;
            }
    }
    return menu;
}

} // namespace menus
