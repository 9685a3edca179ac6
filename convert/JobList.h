// The job list as it is kept on disk between runs, so a crash, a kill or a power cut loses
// neither the user's choice of rows nor the record of what was converted. Plain data and its
// text form (JSON, one object per row); the window fills it, writes it atomically whenever the
// list or a row's status changes, and reads it back at the next start.
#pragma once

#include "core/SharedTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <tuple>

namespace joblist {

// Where a row stands. A row that was converting when the program ended reads back as Waiting:
// its job starts again from the beginning.
enum class RowState { Waiting, Converting, Finished, Failed, Stopped };

// A part of a source to convert, in milliseconds from its start; end 0 means to the end.
struct Cut {
    qint64 startMs = 0;
    qint64 endMs = 0;
    bool operator==(const Cut&) const = default;
};

struct Row {
    QString caption;       // the Name column ("clip.avi", "Title_01", "  Chapter_02")
    Toriginalinfo probed;  // file rows: the source path and what its probe learnt; DVD rows: size, length
    bool checked = true;   // DVD rows: the check mark
    std::optional<Cut> cut;
    RowState state = RowState::Waiting;
    QString reason;        // Failed: why, for the user
    QString outputPath;    // Finished: the file it made
    bool operator==(const Row& o) const
    {
        const auto probe = [](const Toriginalinfo& p) {
            return std::tie(p.SourcePath, p.FrameSize, p.DurationText, p.VideoKbps, p.AudioKbps);
        };
        return caption == o.caption && probe(probed) == probe(o.probed) && checked == o.checked && cut == o.cut
               && state == o.state && reason == o.reason && outputPath == o.outputPath;
    }
};

struct List {
    // The program that wrote it was still running (it clears this at a normal close).
    bool open = false;
    // A batch was converting.
    bool converting = false;
    // DVD editions: the IFO files of the title sets, in the order they were listed, and the mode.
    QStringList titleSets;
    bool titleMode = true;
    QVector<Row> rows;
    bool operator==(const List&) const = default;
};

QByteArray ToBytes(const List& list);
// nullopt, with `why` for the user, when the bytes are not a job list this program wrote.
std::optional<List> FromBytes(const QByteArray& bytes, QString* why);

// True when the run that wrote the list ended abnormally with rows to give back.
bool WorthAsking(const List& list);
// The rows a restore gives back and counts: every file row, the checked DVD rows.
int CountedRows(const List& list);
// "Restore the 3 files from last time? 1 were converted, 2 were not finished."
QString RestoreQuestion(const List& list);
// The list as a restore gives it back: a row that was converting is waiting again.
List Restored(List list);

QString StateName(RowState state);

// The list saved at `path`, read back.
struct Loaded {
    std::optional<List> list;  // none when there is no file, or it could not be read
    QString setAside;          // a file that could not be read was renamed: the message that says so
};
Loaded Load(const QString& path);
// Atomically (a crash or a full disk keeps the previous list); false when it could not be written.
bool Save(const QString& path, const List& list);

} // namespace joblist
