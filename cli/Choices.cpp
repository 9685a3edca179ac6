/*
 * Turns command-line text into a profile number and box item indices, and lists every profile.
 * ResolveProfile accepts a number or a name matched in four tiers. ResolveItem picks an item in a
 * box filled by FirstStartChoices for that profile, and ApplyItems runs it for the three optional
 * texts in order. AppliedProfileOf copies the chosen profile into the engine's form.
 * ProfileListing walks the catalogue from FirstProfile to LastProfile, skipping unnamed numbers,
 * and fails as a whole if any profile's choices cannot be read.
 */
#include "cli/Choices.h"

#include "profiles/Catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {
namespace {

QString quoted(const QString& s)
{
    return u'"' + s + u'"';
}

// Builds the item list for error messages, index then quoted text, e.g. items "a","b" give: 0 "a",
// 1 "b".
QString itemList(const optionlists::ListBox& box)
{
    QStringList items;
    for (int i = 0; i < box.items.size(); ++i)
        items << QStringLiteral("%1 %2").arg(i).arg(quoted(box.items[i]));
    return items.join(QStringLiteral(", "));
}

} // namespace

std::optional<int> ResolveProfile(const QString& text, QString* error)
{
    bool isNumber = false;
    // The text is trimmed first, so " 7 " counts as the number 7; any text that parses as an
    // integer never reaches name matching.
    const int n = text.trimmed().toInt(&isNumber);
    if (isNumber) {
        if (catalogue::IsNamed(n))
            return n;
        // The numbers in use, as runs: the catalogue has gaps.
        QStringList runs;
        // Example: named profiles 1, 2, 3 and 5 give the runs "1-3, 5".
        for (int p = catalogue::FirstProfile; p <= catalogue::LastProfile; ++p) {
            if (!catalogue::IsNamed(p))
                continue;
            int last = p;
            while (last + 1 <= catalogue::LastProfile && catalogue::IsNamed(last + 1))
                ++last;
            runs << (last == p ? QString::number(p) : QStringLiteral("%1-%2").arg(p).arg(last));
            // Jumping p to the run's end makes the loop's ++p land past it, so no run is reported
            // twice.
            p = last;
        }
        *error = QStringLiteral("there is no profile %1: the profiles are %2 (see --list-profiles)").arg(text, runs.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    // Tiers, the first that matches wins: the whole name, the name without its "(*.ext)", the
    // start of the name, any part of it. Case does not matter, and "x" stands for "×".
    auto fold = [](QString t) { return t.replace(u'×', u'x').toCaseFolded().simplified(); };
    const QString wanted = fold(text);
    QList<int> tiers[4];
    for (int p = catalogue::FirstProfile; p <= catalogue::LastProfile; ++p) {
        // An empty or all-blank text fills no tier and so ends in the "no profile is named" error.
        if (!catalogue::IsNamed(p) || wanted.isEmpty())
            continue;
        const QString name = fold(catalogue::DisplayName(p));
        // paren > 0 (not >= 0) means a name starting with "(*." keeps its whole self as the bare
        // name; "MPEG-4 (*.mp4)" gives bare "mpeg-4".
        const qsizetype paren = name.lastIndexOf(QLatin1String("(*."));
        const QString bare = paren > 0 ? name.left(paren).trimmed() : name;
        // The else-chain puts each profile only in the best tier it matches.
        if (name == wanted)
            tiers[0] << p;
        else if (bare == wanted)
            tiers[1] << p;
        else if (name.startsWith(wanted))
            tiers[2] << p;
        else if (name.contains(wanted))
            tiers[3] << p;
    }
    QList<int> found;
    // The first non-empty tier wins even with several entries: a unique match in a lower tier is
    // not considered.
    for (const QList<int>& tier : tiers) {
        if (!tier.isEmpty()) {
            found = tier;
            break;
        }
    }
    if (found.size() == 1)
        return found.first();
    QStringList names;
    for (const int p : found)
        names << QStringLiteral("%1 %2").arg(p).arg(quoted(catalogue::DisplayName(p)));
    // When every candidate has the same display name, more of the name cannot help, so only the
    // number is suggested.
    bool sameName = true;
    for (const int p : found)
        sameName = sameName && catalogue::DisplayName(p) == catalogue::DisplayName(found.first());
    *error = found.isEmpty()
                 ? QStringLiteral("no profile is named \"%1\": give a number or a name from --list-profiles").arg(text)
             : sameName
                 ? QStringLiteral("\"%1\" names %2 profiles of the same name: %3; give the number").arg(text).arg(found.size()).arg(names.join(QStringLiteral(", ")))
                 : QStringLiteral("\"%1\" is ambiguous: it names %2 profiles: %3; give more of the name, or the number")
                       .arg(text).arg(found.size()).arg(names.join(QStringLiteral(", ")));
    return std::nullopt;
}

std::optional<int> ResolveItem(const optionlists::ListBox& box, const QString& boxName, const QString& text,
                               QString* error)
{
    // A disabled box refuses every text, even one that would match an item.
    if (!box.enabled || box.items.isEmpty()) {
        *error = QStringLiteral("this profile has no choice of %1 (the box is disabled)").arg(boxName);
        return std::nullopt;
    }
    // Text is tried before index, so an item whose text is "1" wins over index 1.
    for (int i = 0; i < box.items.size(); ++i)
        if (box.items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    bool isNumber = false;
    const int i = text.toInt(&isNumber);
    // Negative and out-of-range numbers fall through to the error.
    if (isNumber && i >= 0 && i < box.items.size())
        return i;
    *error = QStringLiteral("no %1 item \"%2\": give one of %3").arg(boxName, text, itemList(box));
    return std::nullopt;
}

bool ApplyItems(optionlists::ProfileChoices& choices, const ItemTexts& items, QString* error)
{
    // References into `choices` let the loop set each box's index in place; boxes are applied in
    // order size, video, audio, and a failure leaves boxes before it already changed.
    const std::tuple<const std::optional<QString>&, optionlists::ListBox&, QString> boxes[] = {
        {items.size, choices.boxes.size, QStringLiteral("size")},
        {items.video, choices.boxes.video, QStringLiteral("video quality")},
        {items.audio, choices.boxes.audio, QStringLiteral("audio quality")},
    };
    for (const auto& [text, box, name] : boxes) {
        if (!text)
            continue;
        const std::optional<int> i = ResolveItem(box, name, *text, error);
        if (!i)
            return false;
        box.index = *i;
    }
    return true;
}

convert::AppliedProfile AppliedProfileOf(const optionlists::ProfileChoices& choices)
{
    convert::AppliedProfile p;
    p.number = choices.profileId;
    p.extension = choices.extension;
    p.bitrateLevels = choices.levels;
    p.argumentLine = choices.argumentLine;
    return p;
}

std::optional<QByteArray> ProfileListing(const QString& profileFilePath, bool dvdEdition, bool json, QString* error)
{
    QByteArray text;
    QJsonArray all;
    for (int p = catalogue::FirstProfile; p <= catalogue::LastProfile; ++p) {
        if (!catalogue::IsNamed(p))
            continue;
        // One profile that cannot be read discards the whole listing built so far.
        const std::optional<optionlists::ProfileChoices> c =
            optionlists::FirstStartChoices(profileFilePath, p, dvdEdition, error);
        if (!c)
            return std::nullopt;
        const std::pair<QString, const optionlists::ListBox*> boxes[] = {
            {QStringLiteral("size"), &c->boxes.size},
            {QStringLiteral("videoQuality"), &c->boxes.video},
            {QStringLiteral("audioQuality"), &c->boxes.audio},
        };
        // In JSON mode each profile is an object with its three boxes under keys "size",
        // "videoQuality" and "audioQuality".
        if (json) {
            QJsonObject o{{QStringLiteral("number"), p},
                          {QStringLiteral("name"), catalogue::DisplayName(p)},
                          {QStringLiteral("extension"), c->extension},
                          {QStringLiteral("category"), catalogue::CategoryOf(p)}};
            for (const auto& [key, box] : boxes) {
                o.insert(key, QJsonObject{{QStringLiteral("items"), QJsonArray::fromStringList(box->items)},
                                          {QStringLiteral("default"), box->index},
                                          {QStringLiteral("enabled"), box->enabled}});
            }
            all.append(o);
            continue;
        }
        QString block = QStringLiteral("%1\t%2\t%3\tcategory %4\n")
                            .arg(p).arg(catalogue::DisplayName(p), c->extension).arg(catalogue::CategoryOf(p));
        const QString labels[] = {QStringLiteral("size"), QStringLiteral("video quality"), QStringLiteral("audio quality")};
        for (int b = 0; b < 3; ++b) {
            const optionlists::ListBox& box = *boxes[b].second;
            QStringList items;
            for (int i = 0; i < box.items.size(); ++i)
                items << QStringLiteral("%1 %2%3").arg(i).arg(box.items[i], i == box.index ? QStringLiteral(" (default)") : QString());
            block += QStringLiteral("  %1: %2\n")
                         .arg(labels[b], !box.enabled || items.isEmpty() ? QStringLiteral("(disabled)") : items.join(QStringLiteral(", ")));
        }
        text += block.toUtf8();
    }
    if (json)
        return QJsonDocument(all).toJson(QJsonDocument::Compact) + '\n';
    return text;
}

} // namespace cli
