// A profile applied to the option boxes as data: the block's size and bitrate lines over the
// boxes as they stand, then the choices the profile remembers (or its defaults). The window runs
// it over a copy of its boxes; the command line over the boxes as the window creates them, which
// gives the items and choices of a first start with that profile.
#pragma once

#include "platform/IniFile.h"
#include "profiles/OptionBoxes.h"
#include "profiles/OptionLists.h"
#include "profiles/ProfileFile.h"
#include "profiles/RememberedOptions.h"

#include <QString>

#include <array>
#include <optional>

namespace optionlists {

// The boxes as the window creates them: no size item, the five quality items in both quality
// boxes with the first selected, all enabled.
Boxes InitialBoxes();

// Steps of a profile selection over the boxes: the size list, then the bitrate line (levels too).
void ApplyProfileBlock(Boxes& boxes, std::array<QString, 5>& levels, const profilefile::ProfileBlock& block,
                       const Applied& a);

// Selects the restored indexes; an index outside a box's items, -1 included, selects none.
void SelectRestored(Boxes& boxes, const remembered::Restored& r);

// The snapshot the arithmetic and the command builder read.
OptionBoxes SnapshotOf(const Boxes& boxes);

// Profile p as a first start applies it: its display name's extension, boxes and levels, and
// its argument line.
struct ProfileChoices {
    int profileId = 0;
    QString extension;
    Boxes boxes;
    std::array<QString, 5> levels;
    QString argumentLine;
};

// Reads p's block from the profile data file and applies it over InitialBoxes() with the
// edition's defaults (nothing remembered). nullopt and `error` when the file cannot be read.
std::optional<ProfileChoices> FirstStartChoices(const QString& profileFilePath, int p, bool dvdEdition,
                                                QString* error);

} // namespace optionlists
