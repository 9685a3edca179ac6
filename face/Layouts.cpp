#include "face/Layouts.h"

#include "core/Layout.h"
#include "profiles/PickerLayout.h"

#include <algorithm>
#include <array>
#include <span>

namespace face {
namespace {

constexpr int W = designed::windowWidth;
constexpr int H = designed::windowHeight;

// Designed sizes of the controls the layouts move.
constexpr int ComboWidth = 149, ComboHeight = 22;
// The option boxes of every layout: wide enough for their longest item ("The original width
// and height") beside the drop-down arrow.
constexpr int OptionWidth = 212;
// The default layouts' list, narrowed to leave the option boxes that width.
constexpr int ListWidth = 527;

Controls designedControls()
{
    Controls c;
    c.lv = QRect(12, 89, 535, 356);
    c.ProgressBar1 = QRect(15, 496, 751, 16);
    c.cb_size = QRect(576, 128, ComboWidth, ComboHeight);
    c.cb_videobitrate = QRect(576, 169, ComboWidth, ComboHeight);
    c.cb_audiobitrate = QRect(576, 210, ComboWidth, ComboHeight);
    c.cb_channel = QRect(576, 251, ComboWidth, ComboHeight);
    c.cb_audio = QRect(400, 61, ComboWidth, ComboHeight);
    c.cb_subtitle = QRect(596, 61, ComboWidth, ComboHeight);
    c.ed_output = QRect(422, 66, 300, 21);
    c.Panel1 = QRect(62, 64, 24, 24);
    c.pl_play = QRect(559, 294, 200, 150);
    c.pl_main = QRect(53, 81, picker::ColumnWidth, picker::PickerHeight);
    c.presetPanels = QPoint(206, 81);
    return c;
}

// A control moved to (left, top), keeping its size unless given.
void move(QRect& r, int left, int top, int width = -1, int height = -1)
{
    r = QRect(left, top, width < 0 ? r.width() : width, height < 0 ? r.height() : height);
}

// Each layout moves what differs from the designed places.
Controls controlsOf(bool dvd, bool vemra)
{
    Controls c = designedControls();
    if (!dvd && vemra) {
        move(c.ed_output, 94, 483);
        move(c.Panel1, 96, 451);
        move(c.pl_main, 88, 90);
        c.presetPanels = QPoint(241, 90);
        move(c.cb_channel, 540, 121, OptionWidth);
        move(c.cb_size, 540, 162, OptionWidth);
        move(c.cb_videobitrate, 540, 203, OptionWidth);
        move(c.cb_audiobitrate, 540, 244, OptionWidth);
        move(c.pl_play, 546, 296);
        move(c.ProgressBar1, 15, 503);
        move(c.lv, 8, 121, 509, 316);
    } else if (!dvd) {
        move(c.lv, 12, 89, ListWidth, c.lv.height());
        move(c.cb_channel, 551, 128, OptionWidth);
        move(c.cb_size, 551, 169, OptionWidth);
        move(c.cb_videobitrate, 551, 210, OptionWidth);
        move(c.cb_audiobitrate, 551, 251, OptionWidth);
    } else if (vemra) {
        move(c.ed_output, 94, 483);
        move(c.Panel1, 96, 429);
        move(c.pl_main, 90, 71);
        c.presetPanels = QPoint(243, 71);
        move(c.cb_channel, 540, 244, OptionWidth);
        move(c.cb_size, 540, 121, OptionWidth);
        move(c.cb_videobitrate, 540, 162, OptionWidth);
        move(c.cb_audiobitrate, 540, 203, OptionWidth);
        move(c.pl_play, 546, 296);
        move(c.ProgressBar1, 15, 503);
        move(c.lv, 8, 121, 509, 298);
        move(c.cb_audio, 90, 453, 177);
        move(c.cb_subtitle, 336, 453, 177);
    } else {
        move(c.ed_output, 82, 470);
        move(c.lv, 12, 89, ListWidth, 333);
        for (QRect* box : {&c.cb_channel, &c.cb_size, &c.cb_videobitrate, &c.cb_audiobitrate})
            move(*box, 551, box->top(), OptionWidth);
        // The stream boxes beside the profile: the audio box shows a usual stream whole, the
        // subtitle box any language, each after its caption with room to spare.
        move(c.cb_audio, 392, 61, 176);
        move(c.cb_subtitle, 630, 61, 140);
    }
    return c;
}

Object button(const char* name, QRect rect, Look look, Glyph glyph, const char* label = "")
{
    return {QLatin1String(name), Kind::Button, rect, QLatin1String(label), look, glyph};
}

// A caption painted on the face; with a name it is also an area of the skin (for its hint).
Object caption(const char* text, QRect rect, Look look, const char* area = "")
{
    return {QLatin1String(area), Kind::Area, rect, QLatin1String(text), look};
}

struct Tool {
    const char* name;
    Glyph glyph;
    const char* label;
    Glyph toggledGlyph = Glyph::None;
    const char* toggledLabel = "";  // the second state's, for a button that has one
};

// The toolbar: equal buttons side by side across `width`.
void toolbar(QList<Object>& buttons, int x, int y, int width, int height, int gap, std::span<const Tool> tools)
{
    const int n = int(tools.size());
    for (int i = 0; i < n; ++i) {
        const Look look = QLatin1String(tools[i].name) == QLatin1String("converter") ? Look::Primary : Look::Tool;
        // What does not divide evenly is spread a pixel at a time, so the row ends with the list.
        const int left = x + i * (width + gap) / n, right = x + (i + 1) * (width + gap) / n - gap;
        buttons.append(button(tools[i].name, QRect(left, y, right - left, height), look, tools[i].glyph, tools[i].label));
        buttons.back().toggledLabel = QLatin1String(tools[i].toggledLabel);
        buttons.back().toggledGlyph = tools[i].toggledGlyph;
    }
}

constexpr Tool FileTools[] = {
    {"openfiles", Glyph::AddFiles, "Add Files"}, {"openfolder", Glyph::AddFolder, "Add Folder"},
    {"cutter", Glyph::Cutter, "Cutter"}, {"remove", Glyph::Remove, "Remove"}, {"clear", Glyph::Clear, "Clear"},
    {"converter", Glyph::Convert, "Convert"}, {"stopconverter", Glyph::Stop, "Stop"},
    {"pauseconverter", Glyph::Pause, "Pause", Glyph::Play, "Resume"}};
constexpr Tool DvdTools[] = {
    {"dvdopen", Glyph::Disc, "Add DVD"}, {"ifoopen", Glyph::Ifo, "Add IFO"},
    {"chapter", Glyph::Chapter, "Chapter"}, {"cutter", Glyph::Cutter, "Cutter"},
    {"remove", Glyph::Remove, "Remove"}, {"clear", Glyph::Clear, "Clear"},
    {"converter", Glyph::Convert, "Convert"}, {"stopconverter", Glyph::Stop, "Stop"},
    {"pauseconverter", Glyph::Pause, "Pause", Glyph::Play, "Resume"}};

// The face is built around the controls' places, so every control sits in a well drawn for it.
Layout build(bool dvd, bool vemra)
{
    Layout l;
    l.name = SkinLayoutName(dvd, vemra);
    l.dvd = dvd;
    l.vemra = vemra;
    l.controls = controlsOf(dvd, vemra);
    const Controls& c = l.controls;
    const QRect& lv = c.lv;
    const QRect& edit = c.ed_output;
    const QRect& icon = c.Panel1;
    const QRect& play = c.pl_play;
    const QRect& progress = c.ProgressBar1;

    QList<Object> captions, buttons, texts;

    // Title band: logo, product name, the menu strip; minimise and close at the right.
    l.bandHeight = vemra ? 68 : 58;
    l.logo = vemra ? QRect(14, 6, 56, 56) : QRect(16, 5, 48, 48);
    texts.append({QStringLiteral("caption"), Kind::Text, vemra ? QRect(85, 7, 420, 30) : QRect(78, 4, 420, 26),
                  QStringLiteral("Video Converter"), Look::Caption});
    buttons.append(button("minimize", QRect(725, 6, 25, 21), Look::Minimize, Glyph::Minimize));
    buttons.back().action = Action::Minimize;
    buttons.append(button("close", QRect(752, 6, 25, 21), Look::Close, Glyph::Close));
    buttons.back().action = Action::Close;
    // The menu tabs; each menu drops under the left end of its tab.
    const int tabTop = vemra ? 40 : 32, tabHeight = vemra ? 24 : 22;
    const int fileX = vemra ? 85 : 76, helpX = vemra ? 366 : 362, tabWidth = vemra ? 137 : 138;
    const int settingsX = (fileX + helpX) / 2 + 1;
    l.menuStrip = QRect(fileX - 4, tabTop - 2, helpX + tabWidth - fileX + 8, tabHeight + 4);
    buttons.append(button(dvd ? "dvdfile" : "file", QRect(fileX, tabTop, tabWidth, tabHeight), Look::Tab, Glyph::File, "File"));
    buttons.append(button("settings", QRect(settingsX, tabTop, tabWidth, tabHeight), Look::Tab, Glyph::Gear, "Settings"));
    buttons.append(button("help", QRect(helpX, tabTop, tabWidth, tabHeight), Look::Tab, Glyph::Help, "Help"));

    // The job list.
    l.listWell = lv.adjusted(-1, -1, 1, 1);

    // Toolbar: above the list for the vemra brand, below it otherwise.
    const std::span<const Tool> tools = dvd ? std::span<const Tool>(DvdTools) : std::span<const Tool>(FileTools);
    if (vemra)
        toolbar(buttons, lv.left(), 73, lv.width(), 43, dvd ? 3 : 4, tools);
    else if (dvd)
        toolbar(buttons, lv.left(), l.listWell.bottom() + 4, lv.width(), edit.top() - l.listWell.bottom() - 7, 3, tools);
    else
        toolbar(buttons, lv.left(), l.listWell.bottom() + 5, lv.width(), progress.top() - l.listWell.bottom() - 9, 4, tools);

    // Profile: its caption, the category icon (Panel1), the name and the button opening the picker.
    const int rowH = icon.height();
    const int labelLeft = 8;
    captions.append(caption("Profile", QRect(labelLeft, icon.top(), icon.left() - labelLeft - 6, rowH), Look::LabelRight));
    const int fieldLeft = icon.right() + 3;
    const int fieldRight = vemra ? lv.right() + 1 : (dvd ? 336 : 354);
    l.profileField = QRect(fieldLeft, icon.top(), fieldRight - fieldLeft, rowH);
    texts.append({QStringLiteral("profilestext"), Kind::Text,
                  QRect(fieldLeft + 6, icon.top(), l.profileField.width() - 6 - 28, rowH), QString(), Look::ProfileName});
    buttons.append(button("profiles", QRect(fieldRight - 26, icon.top(), 26, rowH), Look::Square, Glyph::Down));

    // Output folder: its caption, the box (ed_output), browse and open.
    const QRect outputCaption = vemra || dvd
        ? QRect(labelLeft, edit.top(), edit.left() - labelLeft - 6, edit.height())
        : QRect(l.profileField.right() + 8, edit.top(), edit.left() - l.profileField.right() - 14, edit.height());
    captions.append(caption("Output", outputCaption, Look::LabelRight));
    const int bh = vemra ? 21 : 23;
    buttons.append(button("browse", QRect(edit.right() + 4, edit.top() - 1, 25, bh), Look::Square, Glyph::Browse));
    buttons.append(button("open", QRect(edit.right() + 31, edit.top() - 1, 25, bh), Look::Square, Glyph::OpenFolder));

    // DVD streams: captions before cb_audio and cb_subtitle.
    if (dvd) {
        const QRect& a = c.cb_audio;
        const QRect& s = c.cb_subtitle;
        const int audioLeft = vemra ? labelLeft : l.profileField.right() + 6;
        captions.append(caption("Audio", QRect(audioLeft, a.top(), a.left() - audioLeft - 5, a.height()), Look::LabelRight, "audio"));
        captions.append(caption("Subtitle", QRect(a.right() + 3, s.top(), s.left() - a.right() - 6, s.height()), Look::LabelRight, "subtitle"));
    }

    // Option boxes: a caption above each, in the order of the layout.
    const std::array<std::pair<QRect, std::pair<const char*, const char*>>, 4> boxes = {{
        {c.cb_channel, {"Function", "channels"}}, {c.cb_size, {"Video Size", "video_size"}},
        {c.cb_videobitrate, {"Video Quality", "video_quality"}}, {c.cb_audiobitrate, {"Audio Quality", "audio_quality"}}}};
    int top = H, bottom = 0;
    for (const auto& [box, names] : boxes) {
        captions.append(caption(names.first, QRect(box.left(), box.top() - 17, box.width(), 16), Look::LabelLeft, names.second));
        top = std::min(top, box.top() - 17);
        bottom = std::max(bottom, box.bottom());
    }
    const int columnLeft = std::min(c.cb_size.left(), play.left()) - 8;
    const int columnRight = std::max(c.cb_size.right(), play.right()) + 8;
    const int headroom = vemra ? 31 : 11;
    l.optionsPanel = QRect(columnLeft, top - headroom, columnRight - columnLeft + 1, bottom - top + headroom + 11);
    if (vemra)
        captions.append(caption("Output Options",
                                QRect(l.optionsPanel.left() + 12, l.optionsPanel.top() + 6, l.optionsPanel.width() - 24, 18),
                                Look::Heading));

    // Preview: the screen (pl_play), the play bar, the buttons and the elapsed time.
    l.playerPanel = QRect(l.optionsPanel.left(), play.top() - 7, l.optionsPanel.width(), (vemra ? 498 : 492) - (play.top() - 7));
    const QRect bar(play.left(), play.bottom() + 5, play.width(), 14);
    const int row = bar.bottom() + 5;
    buttons.append(button("play", QRect(play.left(), row, 30, 24), Look::Square, Glyph::Play));
    buttons.append(button("pause", QRect(play.left() + 34, row, 30, 24), Look::Square, Glyph::Pause));
    buttons.append(button("stopplay", QRect(play.left() + 68, row, 30, 24), Look::Square, Glyph::StopPlay));
    texts.append({QStringLiteral("play_time"), Kind::Text, QRect(play.left() + 104, row, play.width() - 104, 24),
                  QStringLiteral("00:00:00"), Look::PlayTime});

    // Conversion progress and the hint line at the bottom.
    l.statusBar = QRect(8, progress.bottom() + 5, W - 16, H - progress.bottom() - 11);
    texts.append({QStringLiteral("hint"), Kind::Text, l.statusBar.adjusted(12, 2, -12, -2), QString(), Look::HintLine});

    // Drawing order: the title strip, the captions and their areas, buttons, texts, the play bar.
    l.objects.append({QStringLiteral("title"), Kind::Area, QRect(0, 0, W, l.bandHeight), QString(), Look::None,
                      Glyph::None, Action::Drag});
    l.objects += captions;
    l.objects += buttons;
    l.objects += texts;
    l.objects.append({QStringLiteral("play_bar"), Kind::Slider, bar, QString(), Look::PlayBar});
    return l;
}

} // namespace

const Controls& DesignedControls()
{
    static const Controls c = designedControls();
    return c;
}

const Layout& LayoutOf(bool dvd, bool vemra)
{
    static const std::array<Layout, 4> layouts = {build(false, false), build(false, true), build(true, false), build(true, true)};
    return layouts[(dvd ? 2 : 0) + (vemra ? 1 : 0)];
}

} // namespace face
