/*
 * Converts the job list to and from indented JSON with a format tag and a version. While reading
 * it checks each row's fields and state name, and it answers the start-up questions: whether to
 * offer a restore, what to ask and how the restored rows look. Load() renames an unreadable file
 * aside instead of using it, and Save() writes through atomicfile.
 */
#include "convert/JobList.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <utility>

namespace joblist {
namespace {

// Both are written into every file, and FromBytes() refuses any file whose "format" differs or
// whose "version" is not exactly this one, so changing either makes older lists unreadable.
const QString Format = QStringLiteral("videoconverter job list");
constexpr int Version = 1;

// One table serves both directions. A "state" text outside it marks the row as damaged.
constexpr std::array<std::pair<RowState, const char*>, 5> StateNames = {{
    {RowState::Waiting, "waiting"},
    {RowState::Converting, "converting"},
    {RowState::Finished, "finished"},
    {RowState::Failed, "failed"},
    {RowState::Stopped, "stopped"},
}};

std::optional<RowState> stateOf(const QString& name)
{
    for (const auto& [state, text] : StateNames)
        if (name == QLatin1String(text))
            return state;
    return std::nullopt;
}

// A missing key passes, so "reason" and "output" may be left out; a present key that is not a
// string fails.
bool isString(const QJsonObject& o, const char* key)
{
    return !o.contains(QLatin1String(key)) || o.value(QLatin1String(key)).isString();
}

} // namespace

QString StateName(RowState state)
{
    for (const auto& [s, text] : StateNames)
        if (s == state)
            return QLatin1String(text);
    // A state outside the table gives an empty name, which would read back as damaged.
    return QString();
}

QByteArray ToBytes(const List& list)
{
    QJsonArray rows;
    for (const Row& r : list.rows) {
        QJsonObject o{
            {QStringLiteral("caption"), r.caption},
            {QStringLiteral("source"), r.probed.SourcePath},
            {QStringLiteral("frameSize"), r.probed.FrameSize},
            {QStringLiteral("duration"), r.probed.DurationText},
            {QStringLiteral("videoKbps"), r.probed.VideoKbps},
            {QStringLiteral("audioKbps"), r.probed.AudioKbps},
            {QStringLiteral("checked"), r.checked},
            {QStringLiteral("state"), StateName(r.state)},
        };
        // The cut, the reason and the output are written only when present; reading treats their
        // absence as no cut and empty text.
        if (r.cut)
            o.insert(QStringLiteral("cut"), QJsonObject{{QStringLiteral("startMs"), double(r.cut->startMs)},
                                                        {QStringLiteral("endMs"), double(r.cut->endMs)}});
        if (!r.reason.isEmpty())
            o.insert(QStringLiteral("reason"), r.reason);
        if (!r.outputPath.isEmpty())
            o.insert(QStringLiteral("output"), r.outputPath);
        rows.append(o);
    }
    const QJsonObject top{
        {QStringLiteral("format"), Format},
        {QStringLiteral("version"), Version},
        {QStringLiteral("open"), list.open},
        {QStringLiteral("converting"), list.converting},
        {QStringLiteral("titleMode"), list.titleMode},
        {QStringLiteral("titleSets"), QJsonArray::fromStringList(list.titleSets)},
        {QStringLiteral("rows"), rows},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

std::optional<List> FromBytes(const QByteArray& bytes, QString* why)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject top = doc.object();
    // An array or any other non-object document fails the format test as well.
    if (!doc.isObject() || top.value(QStringLiteral("format")).toString() != Format) {
        *why = QStringLiteral("not a job list");
        return std::nullopt;
    }
    if (top.value(QStringLiteral("version")).toInt() != Version) {
        *why = QStringLiteral("written by another version");
        return std::nullopt;
    }
    List list;
    list.open = top.value(QStringLiteral("open")).toBool();
    list.converting = top.value(QStringLiteral("converting")).toBool();
    // A missing mode reads as title mode, like the default.
    list.titleMode = top.value(QStringLiteral("titleMode")).toBool(true);
    for (const QJsonValue& v : top.value(QStringLiteral("titleSets")).toArray()) {
        if (!v.isString()) {
            *why = QStringLiteral("a title set is not a path");
            return std::nullopt;
        }
        list.titleSets.append(v.toString());
    }
    if (!top.value(QStringLiteral("rows")).isArray()) {
        *why = QStringLiteral("no rows");
        return std::nullopt;
    }
    const QJsonArray rows = top.value(QStringLiteral("rows")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        const std::optional<RowState> state = stateOf(o.value(QStringLiteral("state")).toString());
        // A row must be an object with a known state name.
        bool fieldsOk = rows.at(i).isObject() && state.has_value();
        for (const char* key : {"caption", "source", "frameSize", "duration", "videoKbps", "audioKbps", "reason", "output"})
            fieldsOk = fieldsOk && isString(o, key);
        if (!fieldsOk) {
            *why = QStringLiteral("row %1 is damaged").arg(i + 1);
            return std::nullopt;
        }
        Row r;
        r.caption = o.value(QStringLiteral("caption")).toString();
        r.probed.SourcePath = o.value(QStringLiteral("source")).toString();
        r.probed.FrameSize = o.value(QStringLiteral("frameSize")).toString();
        r.probed.DurationText = o.value(QStringLiteral("duration")).toString();
        r.probed.VideoKbps = o.value(QStringLiteral("videoKbps")).toString();
        r.probed.AudioKbps = o.value(QStringLiteral("audioKbps")).toString();
        // A missing or non-boolean mark reads as checked.
        r.checked = o.value(QStringLiteral("checked")).toBool(true);
        r.state = *state;
        r.reason = o.value(QStringLiteral("reason")).toString();
        r.outputPath = o.value(QStringLiteral("output")).toString();
        if (o.contains(QStringLiteral("cut"))) {
            const QJsonObject c = o.value(QStringLiteral("cut")).toObject();
            // Missing or non-numeric bounds read as -1 and are refused. For example, start 5000
            // with end 0 is kept (to the end), but end 3000 or 5000 is refused.
            const double start = c.value(QStringLiteral("startMs")).toDouble(-1);
            const double end = c.value(QStringLiteral("endMs")).toDouble(-1);
            if (start < 0 || end < 0 || (end > 0 && end <= start)) {
                *why = QStringLiteral("row %1 has a damaged cut").arg(i + 1);
                return std::nullopt;
            }
            r.cut = Cut{qint64(start), qint64(end)};
        }
        list.rows.append(r);
    }
    return list;
}

int CountedRows(const List& list)
{
    // Counts the rows whose check mark is set.
    return int(std::count_if(list.rows.cbegin(), list.rows.cend(), [](const Row& r) { return r.checked; }));
}

bool WorthAsking(const List& list)
{
    // Only a run that ended without clearing `open`, or that was converting, and that left a
    // checked row asks.
    return (list.open || list.converting) && CountedRows(list) > 0;
}

QString RestoreQuestion(const List& list)
{
    // "Not finished" is every counted row that is not Finished, failed and stopped ones included.
    // For example, 3 counted rows with 1 finished give "3 files … 1 … 2".
    const int counted = CountedRows(list);
    const int converted = int(std::count_if(list.rows.cbegin(), list.rows.cend(), [](const Row& r) {
        return r.checked && r.state == RowState::Finished;
    }));
    return QStringLiteral("Restore the %1 files from last time? %2 were converted, %3 were not finished.")
        .arg(counted)
        .arg(converted)
        .arg(counted - converted);
}

List Restored(List list)
{
    // With both flags cleared, WorthAsking() is false for the list this gives back.
    list.open = false;
    list.converting = false;
    // Only a converting row goes back to waiting; failed, stopped and finished rows keep their
    // state.
    for (Row& r : list.rows)
        if (r.state == RowState::Converting)
            r.state = RowState::Waiting;
    return list;
}

Loaded Load(const QString& path)
{
    Loaded loaded;
    QFile f(path);
    // A missing file is no error: no list and no message.
    if (!f.exists())
        return loaded;
    QString why;
    // Both an open failure and a parse failure lead on to the set-aside below, with their reason.
    if (!f.open(QIODevice::ReadOnly))
        why = f.errorString();
    else if (std::optional<List> list = FromBytes(f.readAll(), &why))
        loaded.list = std::move(list);
    f.close();
    if (loaded.list)
        return loaded;
    // Never deleted: renamed beside itself, under a name no later set-aside takes.
    QString aside = path + QStringLiteral(".unreadable");
    // For example, when ".unreadable" exists the next try is ".unreadable-2", then "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-%1").arg(n);
    // When the rename fails, the file stays at `path` and the message names it there.
    const bool renamed = QFile::rename(path, aside);
    loaded.setAside = renamed ? QStringLiteral("The list of files saved last time could not be read (%1). It was set aside as \"%2\".")
                                    .arg(why, filenames::forDisplay(aside))
                              : QStringLiteral("The list of files saved last time could not be read (%1), nor set aside: \"%2\".")
                                    .arg(why, filenames::forDisplay(path));
    return loaded;
}

bool Save(const QString& path, const List& list)
{
    return atomicfile::write(path, ToBytes(list));
}

} // namespace joblist
