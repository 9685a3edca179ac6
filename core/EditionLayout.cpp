/*
 * Derives the layout rules from two flags: the vemra brand sets offset 180 (otherwise 220), and
 * DVD sets the caption, check boxes and stream boxes.
 */
#include "core/EditionLayout.h"

EditionLayout LayoutFor(bool dvd, bool vemra)
{
    EditionLayout l;
    l.GroupPanelOffset = vemra ? 180 : 220;
    l.lvFirstCaption = dvd ? QStringLiteral("Title") : QStringLiteral("File Name");
    l.lvCheckBoxes = dvd;
    l.streamBoxesShown = dvd;
    return l;
}

QString SkinLayoutName(bool dvd, bool vemra)
{
    return QLatin1String(dvd ? "dvd" : "file") + QLatin1String(vemra ? "-vemra" : "");
}
