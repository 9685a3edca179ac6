/*
 * Builds the option boxes as plain data: InitialBoxes gives the starting items, ApplyProfileBlock
 * lays a profile's size and bitrate lines over them, SelectRestored picks remembered indexes, and
 * SnapshotOf turns the boxes into the read-only state the bitrate arithmetic reads.
 * FirstStartChoices runs these steps in that order for one profile read from the data file, so the
 * quality items exist before any index is chosen.
 */
#include "profiles/ProfileChoices.h"

#include "profiles/Catalogue.h"
#include "profiles/Quality.h"

namespace optionlists {

Boxes InitialBoxes()
{
    Boxes b;
    b.video.items = QualityItems();
    b.video.index = 0;
    b.audio.items = QualityItems();
    b.audio.index = 0;
    return b;
}

void ApplyProfileBlock(Boxes& boxes, std::array<QString, 5>& levels, const profilefile::ProfileBlock& block,
                       const Applied& a)
{
    // Each line is optional: a block without one leaves that box, and for the bitrate line the
    // levels, as they stand.
    if (block.sizeLine)
        FillSizeList(boxes.size, *block.sizeLine, a);
    if (block.bitrateLine)
        ApplyBitrateLine(boxes, levels, *block.bitrateLine, a);
}

namespace {
void selectIndex(ListBox& box, int index)
{
    // An index outside the items becomes -1: with five items, 7 selects nothing rather than
    // pointing past the list.
    box.index = index >= 0 && index < box.items.size() ? index : -1;
}

BoxState stateOf(const ListBox& box)
{
    BoxState s;
    s.enabled = box.enabled;
    s.index = box.index;
    s.count = int(box.items.size());
    // With no selection the text is empty, so an index of -1 never reads the items.
    s.text = box.index >= 0 && box.index < box.items.size() ? box.items[box.index] : QString();
    return s;
}
} // namespace

void SelectRestored(Boxes& boxes, const remembered::Restored& r)
{
    if (r.size)
        selectIndex(boxes.size, *r.size);
    if (r.video)
        selectIndex(boxes.video, *r.video);
    if (r.audio)
        selectIndex(boxes.audio, *r.audio);
}

OptionBoxes SnapshotOf(const Boxes& boxes)
{
    return {stateOf(boxes.size), stateOf(boxes.video), stateOf(boxes.audio)};
}

std::optional<ProfileChoices> FirstStartChoices(const QString& profileFilePath, int p, bool dvdEdition, QString* error)
{
    profilefile::ProfileBlock block;
    if (!profilefile::ReadProfileBlock(profileFilePath, p, &block, error))
        return std::nullopt;
    ProfileChoices c;
    c.profileId = p;
    c.extension = catalogue::OutputExtension(catalogue::DisplayName(p));
    c.boxes = InitialBoxes();
    ApplyProfileBlock(c.boxes, c.levels, block, Applied{p, c.extension, dvdEdition});
    c.argumentLine = block.argumentLine.value_or(QString());
    // A first start has nothing remembered, so the restore below yields the edition's defaults for
    // p.
    const IniFile none{QString{}};
    SelectRestored(c.boxes, remembered::LoadProfileOptions(none, p, dvdEdition));
    // A quality box left without a choice shows "Normal", as the window shows and applies it
    // (only where that item is not the last, which would mean another choice).
    for (ListBox* box : {&c.boxes.video, &c.boxes.audio})
        if ((box->index < 0 || box->index >= box->items.size()) && box->items.size() > quality::NormalIndex + 1)
            box->index = quality::NormalIndex;
    // Example: an unselected quality box with the five quality items has 5 > 3 items, so it takes
    // index 2.
    return c;
}

} // namespace optionlists
