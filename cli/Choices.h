// The profile and the three option boxes as the command line chooses them: a profile named by
// number or by name, each box's items as a first start with that profile fills them, and an
// item named by its text or its index. The listing of every profile, as text and as JSON.
#pragma once

#include "convert/Job.h"
#include "profiles/ProfileChoices.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace cli {

// The profile a text names: a named profile's number, or the one profile whose name equals the
// text ignoring case, or failing that the one whose name contains it. nullopt and `error`
// (which lists the candidates) otherwise.
std::optional<int> ResolveProfile(const QString& text, QString* error);

// The index of the item a text names in a box: its text (ignoring case), else its index as
// --list-profiles shows it. nullopt and `error` (which lists the items) when neither matches or
// when the box is disabled for the profile.
std::optional<int> ResolveItem(const optionlists::ListBox& box, const QString& boxName, const QString& text,
                               QString* error);

// The choices given on the command line applied to a first start's boxes.
struct ItemTexts {
    std::optional<QString> size, video, audio;
};
bool ApplyItems(optionlists::ProfileChoices& choices, const ItemTexts& items, QString* error);

// The profile as the engine takes it.
convert::AppliedProfile AppliedProfileOf(const optionlists::ProfileChoices& choices);

// Every named profile at its first start: "N<TAB>name<TAB>.ext<TAB>category N" then the three
// boxes' items ("  size: 0 320x240, 1 ..."), or one JSON array. nullopt and `error` when the
// profile data file cannot be read.
std::optional<QByteArray> ProfileListing(const QString& profileFilePath, bool dvdEdition, bool json, QString* error);

} // namespace cli
