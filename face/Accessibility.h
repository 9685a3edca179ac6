// What the keyboard and assistive technology meet on the face: the name read for each skin
// object and control, the objects that show only a picture (their hint becomes a tooltip), and
// the order Tab walks through a layout. Plain data over the layout tables.
#pragma once

#include "face/LayoutTables.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace face {

// Names for what shows no words of its own (pictures, boxes whose caption stands apart).
inline constexpr std::array<std::pair<const char*, const char*>, 21> SpokenNames = {{
    {"profiles", "Choose Profile"}, {"browse", "Browse"}, {"open", "Open Output Folder"},
    {"play", "Play"}, {"pause", "Pause Playing"}, {"stopplay", "Stop Playing"}, {"play_bar", "Play Position"},
    {"play_time", "Elapsed Time"}, {"minimize", "Minimize"}, {"close", "Close"},
    {"profilestext", "Profile"}, {"hint", "Hint"}, {"caption", "Program Name"},
    {"lv", "Job List"}, {"ed_output", "Output Folder"}, {"cb_channel", "Function"},
    {"cb_size", "Video Size"}, {"cb_videobitrate", "Video Quality"}, {"cb_audiobitrate", "Audio Quality"},
    {"cb_audio", "Audio"}, {"cb_subtitle", "Subtitle"},
}};

// The name read for a skin object or a control: its own label where it shows one.
inline QString SpokenName(const Object& o)
{
    if (!o.label.isEmpty() && o.kind == Kind::Button)
        return o.label;
    for (const auto& [name, spoken] : SpokenNames)
        if (o.name == QLatin1String(name))
            return QLatin1String(spoken);
    return o.label.isEmpty() ? o.name : o.label;
}

inline QString SpokenName(const QString& controlName)
{
    Object o;
    o.name = controlName;
    return SpokenName(o);
}

// A button that shows a picture and no words: its hint is its tooltip.
inline bool PictureOnly(const Object& o)
{
    return o.kind == Kind::Button && (o.look == Look::Square || o.look == Look::Minimize || o.look == Look::Close);
}

// The hint text of an object or control (empty for the welcome line).
inline QString HintOf(const QString& name)
{
    const int i = hints::indexFor(name);
    return i > 0 ? QLatin1String(hints::Texts[i]) : QString();
}

// The place of a control or skin object of a layout; empty when the layout has none.
inline QRect PlaceOf(const Layout& l, const QString& name)
{
    const Controls& c = l.controls;
    const std::pair<const char*, const QRect*> controls[] = {
        {"lv", &c.lv}, {"cb_audio", &c.cb_audio}, {"cb_subtitle", &c.cb_subtitle}, {"cb_channel", &c.cb_channel},
        {"cb_size", &c.cb_size}, {"cb_videobitrate", &c.cb_videobitrate}, {"cb_audiobitrate", &c.cb_audiobitrate},
        {"ed_output", &c.ed_output}};
    for (const auto& [control, rect] : controls)
        if (name == QLatin1String(control))
            return *rect;
    for (const Object& o : l.objects)
        if (o.name == name)
            return o.rect;
    return {};
}

// `names` in reading order: rows from the top down (a row holds what starts within a few pixels
// of its first), each from left to right.
inline QStringList ReadingOrder(const Layout& l, const QStringList& names)
{
    constexpr int RowSlack = 12;
    QList<std::pair<QRect, QString>> placed;
    for (const QString& n : names)
        placed.append({PlaceOf(l, n), n});
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
    QStringList order;
    for (qsizetype i = 0; i < placed.size();) {
        qsizetype end = i + 1;
        while (end < placed.size() && placed[end].first.top() <= placed[i].first.top() + RowSlack)
            ++end;
        std::stable_sort(placed.begin() + i, placed.begin() + end,
                         [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
        for (qsizetype k = i; k < end; ++k)
            order.append(placed[k].second);
        i = end;
    }
    return order;
}

// The Tab order of a layout, by object and control names: the list, the commands under (or
// above) it, the DVD stream boxes, the profile, the option boxes from the top down, the output
// folder, the preview's controls, then the menu tabs and the window's own buttons. The DVD
// layouts, whose stream boxes and output folder stand apart from the list, take all but the menu
// tabs and window buttons in reading order.
inline QStringList TabOrder(const Layout& l)
{
    QStringList order{QStringLiteral("lv")};
    auto add = [&](auto keep) {
        for (const Object& o : l.objects)
            if (o.kind == Kind::Button && keep(o))
                order.append(o.name);
    };
    add([](const Object& o) { return o.look == Look::Tool || o.look == Look::Primary; });
    if (l.dvd)
        order << QStringLiteral("cb_audio") << QStringLiteral("cb_subtitle");
    order.append(QStringLiteral("profiles"));
    std::array<std::pair<QRect, QString>, 4> boxes = {{{l.controls.cb_channel, QStringLiteral("cb_channel")},
                                                       {l.controls.cb_size, QStringLiteral("cb_size")},
                                                       {l.controls.cb_videobitrate, QStringLiteral("cb_videobitrate")},
                                                       {l.controls.cb_audiobitrate, QStringLiteral("cb_audiobitrate")}}};
    std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
    for (const auto& b : boxes)
        order.append(b.second);
    order << QStringLiteral("ed_output") << QStringLiteral("browse") << QStringLiteral("open") << QStringLiteral("play")
          << QStringLiteral("pause") << QStringLiteral("stopplay") << QStringLiteral("play_bar");
    if (l.dvd)
        order = ReadingOrder(l, order);
    add([](const Object& o) { return o.look == Look::Tab; });
    order << QStringLiteral("minimize") << QStringLiteral("close");
    return order;
}

} // namespace face
