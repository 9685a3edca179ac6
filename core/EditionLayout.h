// The rules of the four window layouts, chosen by edition (file or DVD) and brand: which
// layout an edition gets and what the logic needs from it. Where the controls stand is design
// data (face/LayoutTables.h).
#pragma once

#include <QString>

struct EditionLayout {
    int GroupPanelOffset = 220;    // the picker's group panels, right of the first video page
    QString lvFirstCaption;        // "File Name" or "Title"
    bool lvCheckBoxes = false;     // rows carry check boxes
    bool streamBoxesShown = false; // cb_audio and cb_subtitle
};

EditionLayout LayoutFor(bool dvdEdition, bool vemraBrand);

// The skin layout drawn for the same choice: "file", "file-vemra", "dvd" or "dvd-vemra".
QString SkinLayoutName(bool dvdEdition, bool vemraBrand);
