/*
 * Answers every geometry, naming and picture-path question about the picker from two constant
 * tables: PanelTable gives each panel its category, its contiguous button range and its group
 * opener or page link, and CategoryTable gives the category images. Button numbers resolve to a
 * panel through PanelOfButton, and ButtonRect, KindOf and the picture and text helpers all build
 * on that panel lookup. Nothing here holds state, so every function can be called in any order.
 */
#include "profiles/PickerLayout.h"

#include "profiles/Catalogue.h"

namespace picker {

namespace {

// Entries follow the Panel enum's order, so PanelTable[pl_xbox] is the xbox row, and the button
// ranges run 1..132 without gaps or overlaps. The group panels come last, with category 1 and
// openers 2..5.
constexpr std::array<PanelInfo, PanelCount> PanelTable = {{
    {"pl_video1", 1, 1, 7, 0, true, PageLink::Image94},
    {"pl_video2", 1, 8, 14, 0, true, PageLink::Image93},
    {"pl_audio1", 2, 15, 21, 0, true, PageLink::Image2},
    {"pl_audio2", 2, 22, 26, 0, true, PageLink::Image5},
    {"pl_ipod", 3, 27, 33, 0, false, {}},
    {"pl_iphone", 4, 34, 40, 0, false, {}},
    {"pl_gphone", 5, 41, 45, 0, false, {}},
    {"pl_appletv", 6, 46, 52, 0, false, {}},
    {"pl_psp", 7, 53, 59, 0, false, {}},
    {"pl_xbox", 8, 60, 67, 0, false, {}},
    {"pl_phone", 9, 68, 74, 0, false, {}},
    {"pl_win", 10, 75, 82, 0, false, {}},
    {"pl_pmp", 11, 83, 90, 0, false, {}},
    {"pl_hd", 12, 91, 98, 0, false, {}},
    {"pl_animation", 13, 99, 101, 0, false, {}},
    {"pl_avi", 1, 102, 109, 2, false, {}},
    {"pl_mpeg", 1, 110, 117, 3, false, {}},
    {"pl_mp4", 1, 118, 124, 4, false, {}},
    {"pl_mkv", 1, 125, 132, 5, false, {}},
}};

constexpr std::array<CategoryInfo, CategoryCount> CategoryTable = {{
    {"img_gvideo1", "img_video1"},
    {"img_audio1", "img_audio1"},
    {"img_ipod", "img_ipod"},
    {"img_iphone", "img_iphone"},
    {"img_gphone", "img_gphone"},
    {"img_appletv", "img_appletv"},
    {"img_psp", "img_psp"},
    {"img_xbox", "img_xbox"},
    {"img_phone", "img_phone"},
    {"img_win", "img_win"},
    {"img_pmp", "img_pmp"},
    {"img_hd", "img_hd"},
    {"img_animation", "img_animation"},
}};

constexpr int FirstCategoryHeight = 27;
constexpr int CategoryHeight = 25;

// Highlighted pictures come from the "move/" folder and plain ones from "general/".
QString general(bool highlighted)
{
    return highlighted ? QStringLiteral("move/") : QStringLiteral("general/");
}

} // namespace

const std::array<PanelInfo, PanelCount>& Panels()
{
    return PanelTable;
}

int PanelWidthOf(int panel)
{
    // This relies on the group panels being the last enumerators, from pl_avi on.
    return panel >= pl_avi ? GroupPanelWidth : PanelWidth;
}

int PanelOfButton(int n)
{
    // Because the ranges are disjoint, the first match is the only one; 0, negatives and numbers
    // above 132 fall through to NoPanel.
    for (int p = 0; p < PanelCount; ++p)
        if (n >= PanelTable[p].first && n <= PanelTable[p].last)
            return p;
    return NoPanel;
}

ButtonKind KindOf(int n)
{
    switch (n) {
    case 2: case 3: case 4: case 5: case 109: case 124:
        return ButtonKind::HoverOnly;
    case 13: case 14: case 98: case 101: case 117: case 132:
        return ButtonKind::PictureOnly;
    default:
        return ButtonKind::HoverAndClick;
    }
}

QRect ButtonRect(int n)
{
    const int panel = PanelOfButton(n);
    if (panel == NoPanel)
        return {};
    const PanelInfo& info = PanelTable[panel];
    const int index = n - info.first;
    // Example: button 3 on pl_video1 (first 1) has index 2, so top = 53 + 1·48 = 101 and it is 48
    // high. Its last button 7 has top 293 and ends at 358 − 17 = 341, also 48 high. Button 101 on
    // pl_animation, which has no link, spans 101..358.
    const int top = index == 0 ? 0 : FirstButtonHeight + (index - 1) * ButtonHeight;
    const int bottom = info.hasLink ? PickerHeight - LinkHeight : PickerHeight;
    const int height = n == info.last ? bottom - top : (index == 0 ? FirstButtonHeight : ButtonHeight);
    return {0, top, PanelWidthOf(panel), height};
}

int GroupPanelOf(int opener)
{
    // Only the four group panels are searched, so 0 and non-openers give NoPanel.
    for (int p = pl_avi; p <= pl_mkv; ++p)
        if (PanelTable[p].opener == opener)
            return p;
    return NoPanel;
}

int CategoryPanel(int category, bool videoPageFirst, bool audioPageFirst)
{
    if (category == 1)
        return videoPageFirst ? pl_video1 : pl_video2;
    if (category == 2)
        return audioPageFirst ? pl_audio1 : pl_audio2;
    // Categories 3..13 each own one panel; any other number gives NoPanel.
    for (int p = pl_ipod; p <= pl_animation; ++p)
        if (PanelTable[p].category == category)
            return p;
    return NoPanel;
}

int UncoveredWidth(int panel)
{
    return panel == pl_video1 ? GroupPanelOffsetMin : PanelWidthOf(panel);
}

QRect LinkRect(int panel)
{
    const int width = PanelWidthOf(panel);
    // pl_video1's link sits at x 0, every other panel's at its width minus 71, for example 239 on
    // a 310-wide panel.
    const int left = panel == pl_video1 ? 0 : width - LinkWidth;
    return {left, PickerHeight - LinkHeight, LinkWidth, LinkHeight};
}

QRect LinkStripRect(int panel)
{
    const int left = panel == pl_video1 ? LinkWidth : 0;
    return {left, PickerHeight - LinkHeight, PanelWidthOf(panel) - LinkWidth, LinkHeight};
}

const char* LinkName(PageLink link)
{
    switch (link) {
    case PageLink::Image94: return "Image94";
    case PageLink::Image93: return "Image93";
    case PageLink::Image2: return "Image2";
    case PageLink::Image5: return "Image5";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

const CategoryInfo& Category(int c)
{
    // There is no range check; the caller must keep c in 1..13.
    return CategoryTable[static_cast<std::size_t>(c - 1)];
}

QRect CategoryRect(int c)
{
    if (c == 1)
        return {0, 0, ColumnWidth, FirstCategoryHeight};
    // Example: category 3 starts at 27 + 1·25 = 52.
    return {0, FirstCategoryHeight + (c - 2) * CategoryHeight, ColumnWidth, CategoryHeight};
}

QRect FillerRect()
{
    // Below category 13: top = 27 + 12·25 = 327, leaving 31 pixels down to the picker's bottom.
    const int top = FirstCategoryHeight + (CategoryCount - 1) * CategoryHeight;
    return {0, top, ColumnWidth, PickerHeight - top};
}

QString ButtonPicture(int n, bool highlighted)
{
    return QStringLiteral("images/sub/") + general(highlighted) + QString::number(n) + QStringLiteral(".bmp");
}

QString CategoryPicture(int c, bool highlighted)
{
    return QStringLiteral("images/main/") + general(highlighted) + QLatin1String(Category(c).stem)
           + QStringLiteral(".bmp");
}

QString FillerPicture()
{
    return QStringLiteral("images/picker/Image3.bmp");
}

QString LinkPicture(PageLink link)
{
    return QStringLiteral("images/picker/") + QLatin1String(LinkName(link)) + QStringLiteral(".bmp");
}

QString LinkStripPicture(int panel)
{
    return QStringLiteral("images/picker/") + QLatin1String(PanelTable[panel].name) + QStringLiteral("_strip.bmp");
}

QString ButtonTitle(int n)
{
    switch (n) {
    case 2: return QStringLiteral("AVI Video Formats");
    case 3: return QStringLiteral("MPEG Video Formats");
    case 4: return QStringLiteral("MP4 Video Formats");
    case 5: return QStringLiteral("MKV Video Formats");
    default: break;
    }
    const QString name = catalogue::DisplayName(n);
    // Example: "AVI (*.avi)" has "(*" at 4, so the title is "AVI". A name without "(*" is returned
    // whole.
    const qsizetype open = name.lastIndexOf(QStringLiteral("(*"));
    return open < 0 ? name : name.left(open).trimmed();
}

QString ButtonDetail(int n)
{
    switch (n) {
    case 2: return QStringLiteral("DivX, XviD, H.264, ...");
    case 3: return QStringLiteral("VCD, SVCD, DVD, HD");
    case 4: return QStringLiteral("MPEG-4 and H.264");
    case 5: return QStringLiteral("DivX, XviD, H.264, ...");
    default: break;
    }
    const QString name = catalogue::DisplayName(n);
    const qsizetype open = name.lastIndexOf(QStringLiteral("(*"));
    // This drops the "(" and the name's last character. For "AVI (*.avi)", mid(5, 11 − 4 − 2)
    // gives "*.avi".
    return open < 0 ? QString() : name.mid(open + 1, name.size() - open - 2);
}

QString CategoryLabel(int c)
{
    static const char* const labels[] = {
        "General Video", "General Audio", "iPod", "iPhone", "GPhone", "Apple TV", "PSP / PS3",
        "Xbox 360", "Mobile Phones", "Pocket PC", "Media Players", "HD Video", "Flash Video"};
    return c >= 1 && c <= CategoryCount ? QLatin1String(labels[c - 1]) : QString();
}

QString LinkLabel(PageLink link)
{
    return link == PageLink::Image94 || link == PageLink::Image2 ? QStringLiteral("Next") : QStringLiteral("Back");
}

bool KeyboardReachable(int n)
{
    // Openers 2..5 qualify through their fixed titles; other buttons need a catalogue name that is
    // not empty.
    return PanelOfButton(n) != NoPanel && KindOf(n) != ButtonKind::PictureOnly && !ButtonTitle(n).isEmpty();
}

} // namespace picker
