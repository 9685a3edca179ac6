/*
 * Adds video files to the list view by probing each one with the transcoder, keeping
 * ctx_.state.SourceInfos index-aligned with the tree's top-level items; it also removes rows,
 * clears the list and re-estimates output sizes. The add commands (files, folder, dropped or
 * passed paths) pass MayAdd and then feed every path to AddSourceFile. AddSourceFile runs Probe
 * synchronously inside a nested event loop. Refusals and probe failures collect in failures_, and
 * ReportFailures shows them together when the command ends. probeRunning_ allows one probe at a
 * time, and aborted_ marks a probe whose loop was ended from outside, after which adds stop and no
 * report is shown. Conversion reads rows back through rowCount and jobFor.
 */
#include "sources/ui/SourceList.h"

#include "platform/FileNames.h"
#include "sources/Filters.h"
#include "transcoder/Run.h"
#include "ui/base/JobSettings.h"
#include "ui/base/OpenFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace {

// ClearSources shows this as a question; a No answer leaves both the tree and SourceInfos
// untouched.
const QString ClearQuestion =
    QStringLiteral("Are you sure to remove all the files from filelist?\nNot delete from your computer.");

// Runs a modal multi-select dialog limited to existing files and returns the chosen paths, or
// nullopt when cancelled. AddSourceFiles passes its single-format flag as showHidden, so hidden
// files are offered only in that mode.
std::optional<QStringList> showOpenDialog(QWidget* parent, const QString& folder, const QString& filter, bool showHidden,
                                          const QString& styleSheet)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), folder, filter);
    dialog.setStyleSheet(styleSheet);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Hidden files can only be offered by the toolkit's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // QDir::Hidden is added to the dialog's current filter rather than replacing it, so the
    // entries normally listed stay listed.
    if (showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

// A path from the command line or a file manager, made absolute (the transcoder runs in the
// program directory, so a relative path would name another file there). Arguments are paths:
// only an absolute file URL, as a desktop file may pass, is read as a URL ("file:x.avi" is a
// file of that name). The URL's bytes are decoded as a name from the system would be.
QString absolutePath(const QString& path)
{
    if (path.startsWith(QLatin1String("file://"))) {
        const QUrl url(path);
        const QString host = url.host();
        if (url.isValid() && url.isLocalFile() && (host.isEmpty() || host == QLatin1String("localhost"))
            && url.path().startsWith(u'/'))
            return filenames::fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    }
    return filenames::absolutePath(path);
}

// Puts exactly one separator between the parts: "/v" and "a.avi" give "/v/a.avi", while "/" and
// "a.avi" give "/a.avi".
QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

SourceList::SourceList(MainContext& ctx) : ctx_(ctx) {}

// probe_ points at the Run local to Probe only while Probe executes, so here it is non-null only
// when the list is destroyed during a probe.
SourceList::~SourceList()
{
    if (probe_)  // a probe still running is killed with its group
        probe_->kill();
}

// Runs the encoder with "-i path" in the program directory and blocks in a local event loop until
// the process ends, feeding each output chunk to a ProbeParser. Returns true when the process
// started. Returns false when it never started, when it fell silent for ProbeSilenceLimitMs and
// was killed, or when the loop was quit from outside; the last case sets aborted_ and writes
// neither out-parameter. In every other case *result is written, and *reason gets a text even on
// true, for AddSourceFile to use if CompleteProbe rejects the report.
bool SourceList::Probe(const QString& path, sources::ProbeResult* result, QString* reason)
{
    sources::ProbeParser parser;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(ProbeSilenceLimitMs);
    transcoder::Run run;
    run.setChunkSize(2048);  // the probe reader's buffer
    std::optional<transcoder::Ending> ending;
    bool silent = false;

    // Each chunk restarts the single-shot timer, so the limit measures the gap between outputs,
    // not the total run time.
    connect(&run, &transcoder::Run::output, &loop, [&](const QByteArray& chunk) {
        parser.feed(chunk);
        silence.start();
    });
    // Whether ending is set is what later tells a process end from a loop quit by something else.
    connect(&run, &transcoder::Run::ended, &loop, [&](const transcoder::Ending& e) {
        ending = e;
        probeRunning_ = false;
        loop.quit();
    });
    // The handler only kills the run; the kill's own ended signal is what quits the loop, so
    // ending is set in the silent case too.
    connect(&silence, &QTimer::timeout, &loop, [&] {
        silent = true;
        run.kill();
    });

    // probeRunning_ is set before start: if ended is emitted during start, the handler clears it
    // and the loop is skipped, since nothing would be left to quit it.
    probeRunning_ = true;
    probe_ = &run;
    run.start(ctx_.state.CurrentJob.EncoderPath, {QStringLiteral("-i"), path}, ctx_.programDir);
    silence.start();
    if (probeRunning_)
        loop.exec();
    silence.stop();
    // From here on, nothing the run emits, including while it is destroyed at the end of this
    // frame, reaches the handlers above.
    run.disconnect(&loop);
    // Cleared so the destructor never calls kill on a Run that has gone out of scope.
    probe_ = nullptr;
    if (!ending) {  // the loop was ended from outside: the program quits
        aborted_ = true;
        probeRunning_ = false;
        return false;  // the run's end kills what is left
    }
    *result = parser.result();
    // Silence wins over any report, although the parser's partial result has already been written.
    if (silent) {
        *reason = QStringLiteral("the converter engine did not answer");
        return false;
    }
    // However the process ended, its end ends the probe: a report it completed is used as it
    // stands; the reason below only serves when the report is not enough to add the file: what
    // the exit code stands for, then the transcoder's own words when it said why.
    const QString said = run.errorLine(path);
    if (ending->ok())
        *reason = QStringLiteral("the converter could not tell its bitrate") + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    else
        *reason = transcoder::FailureText(*ending, said);
    // Only a run that never started returns false, so a run with a non-zero exit still lets
    // CompleteProbe try its report.
    return ending->kind != transcoder::Ending::NotStarted;
}

// Appends one path as a new last row, or records in failures_ why it could not, and returns false.
// unusableSourceReason is checked before any process starts. On success, the output-size column is
// filled. A size error is shown, but the row stays and true is returned.
bool SourceList::AddSourceFile(const QString& path)
{
    // Probe's nested loop processes events, so another add can arrive meanwhile; such a path is
    // refused without an entry in failures_.
    if (probeRunning_)
        return false;  // one probe at a time
    if (const std::optional<QString> refused = filenames::unusableSourceReason(path)) {
        failures_.append({path, *refused});
        return false;
    }
    sources::ProbeResult probe;
    QString reason;
    const bool ran = Probe(path, &probe, &reason);
    // After an outside quit nothing is recorded, because ReportFailures stays silent while
    // aborted_ is set.
    if (aborted_)
        return false;
    // CompleteProbe runs only when the process started; otherwise the reason left by Probe is
    // recorded.
    const std::optional<Toriginalinfo> info = ran ? sources::CompleteProbe(path, probe) : std::nullopt;
    if (!info) {
        failures_.append({path, reason});
        return false;
    }

    QTreeWidget* lv = ctx_.form.lv;
    // Columns in order: caption, frame size, duration, output size (filled below) and status.
    auto* item = new QTreeWidgetItem(QStringList{sources::CaptionOf(path), info->FrameSize, info->DurationText,
                                                 QString(), QStringLiteral("Status")});
    lv->addTopLevelItem(item);
    const int row = lv->topLevelItemCount() - 1;
    // Resizing to the row count makes the new record's index equal the new row's index, whatever
    // length the vector had before.
    ctx_.state.SourceInfos.resize(lv->topLevelItemCount());
    ctx_.state.SourceInfos[row] = *info;

    QString error;
    if (const std::optional<QString> size = OutputSizeText(CurrentQualityInputs(ctx_), row, &error))
        item->setText(lvcol::OutputSize, *size);
    else
        ctx_.prompt.error(error);
    return true;
}

// Multiplies the total kbps for the row's record by the duration parsed from its DurationText to
// get the size text. When TotalKbps names a value that is not an integer, *error gets
// NotAnIntegerMessage for it and nullopt is returned. row must index SourceInfos, because it is
// not bounds-checked here.
std::optional<QString> SourceList::OutputSizeText(const quality::Inputs& in, int row, QString* error) const
{
    const Toriginalinfo& source = ctx_.state.SourceInfos[row];
    QString bad;
    const std::optional<qint64> kbps = quality::TotalKbps(in, source, &bad);
    if (!kbps) {
        *error = quality::NotAnIntegerMessage(bad);
        return std::nullopt;
    }
    return quality::EstimateOutputSize(*kbps, sources::ParseDurationText(source.DurationText));
}

// The checks run in this order: the converting refusal, then a silent refusal while a probe runs
// or after an abort, then the encoder check, which shows its own error text.
bool SourceList::MayAdd()
{
    if (RefusedWhileBusy(ctx_, {Busy::Converting}))
        return false;
    if (probeRunning_ || aborted_)
        return false;  // the add command already running finishes first
    if (!transcoder::EncoderUsable(ctx_.state.CurrentJob.EncoderPath)) {
        ctx_.prompt.error(transcoder::EncoderUnavailableText(ctx_.state.CurrentJob.EncoderPath));
        return false;
    }
    return true;
}

// Each chosen file is made absolute and probed in the dialog's order until an abort. When
// openDialogHook_ is set, it replaces the dialog. The open folder is remembered before probing,
// even if every file then fails. A refused command still selects the first row when none is
// selected.
void SourceList::AddSourceFiles()
{
    if (!MayAdd()) {
        SelectFirstRowIfNone();
        return;
    }
    const bool single = ctx_.state.SingleFormatMode;
    // Single-format mode uses OpenDialog1Filter; the other direction uses the edition's own
    // filter, both turned into the toolkit's filter syntax.
    const QString filter = sources::ToQtFilter(single ? sources::OpenDialog1Filter : ctx_.state.EditionFilter);
    const std::optional<QStringList> chosen =
        openDialogHook_ ? openDialogHook_(filter, single)
                        : showOpenDialog(ctx_.form.window, OpenDialogFolder(ctx_.state), filter, single, ctx_.dialogStyleSheet);
    if (chosen) {
        RememberOpenFolder(ctx_.state, *chosen);
        ctx_.form.lv->show();
        for (const QString& file : *chosen) {
            if (aborted_)
                break;
            AddSourceFile(absolutePath(file));
        }
    }
    SelectFirstRowIfNone();
    ReportFailures();
}

// ChooseFolder leaves the choice in state.ChosenFolder, and an empty value is taken as cancelled.
// Unlike AddSourceFiles, a refused command selects nothing.
void SourceList::AddSourceFolder()
{
    if (!MayAdd())
        return;
    ctx_.dialogs->ChooseFolder(QStringLiteral("File Directory"));
    if (ctx_.state.ChosenFolder.isEmpty())
        return;
    AddFolderEntries(absolutePath(ctx_.state.ChosenFolder));
    ReportFailures();
}

// Lists every entry, hidden and system ones included, sorted by name ignoring case.
// TakeFolderEntry then decides which entries are probed, given the direction and the edition
// filter. An unreadable folder becomes one failure for the folder itself.
void SourceList::AddFolderEntries(const QString& folder)
{
    ctx_.form.lv->show();
    const QDir dir(folder);
    if (!dir.isReadable()) {
        failures_.append({folder, QStringLiteral("the folder cannot be read")});
        SelectFirstRowIfNone();
        return;
    }
    // Names that are not UTF-8 are missing from the toolkit's listing: they join at the end, to
    // be named in the report when they look like videos.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase)
                              + filenames::strayEntries(folder);
    for (const QString& name : entries) {
        if (!sources::TakeFolderEntry(name, ctx_.state.SingleFormatMode, ctx_.state.EditionFilter))
            continue;
        // Lets pending events, such as paints of the rows added so far, run before the next probe;
        // the aborted_ check after it stops the walk once a probe was ended from outside.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (aborted_)
            break;
        AddSourceFile(joinPath(folder, name));
    }
    SelectFirstRowIfNone();
}

// Takes paths from outside the dialogs. In the DVD edition each path opens a DVD or becomes a
// failure, and MayAdd is not consulted. In other editions, folders are expanded through
// AddFolderEntries and files are probed directly.
void SourceList::AddPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (ctx_.isDvdEdition()) {
        // The DVD edition lists discs: a folder (or the folder of an IFO file) is opened as a DVD.
        for (const QString& p : paths) {
            const QFileInfo info(absolutePath(p));
            // Names with bytes that are not UTF-8 are refused first, even when they are folders.
            if (filenames::hasStrayBytes(info.filePath()))
                failures_.append({info.filePath(), filenames::NotUtf8Reason});
            else if (info.isDir())
                ctx_.dvd->OpenFolderAsDvd(info.absoluteFilePath());
            else if (info.suffix().compare(QLatin1String("ifo"), Qt::CaseInsensitive) == 0)
                ctx_.dvd->OpenFolderAsDvd(info.absolutePath());
            else
                failures_.append({info.absoluteFilePath(), QStringLiteral("only DVD folders can be opened here")});
        }
        ReportFailures();
        return;
    }
    if (!MayAdd())
        return;
    for (const QString& p : paths) {
        if (aborted_)
            break;
        const QString path = absolutePath(p);
        if (QFileInfo(path).isDir()) {
            AddFolderEntries(path);
        } else {
            ctx_.form.lv->show();
            AddSourceFile(path);
        }
    }
    SelectFirstRowIfNone();
    ReportFailures();
}

// Rows may change only while nothing plays or converts; RefusedWhileBusy decides and answers the
// user.
bool SourceList::MayChangeList()
{
    return !RefusedWhileBusy(ctx_, {Busy::Playing, Busy::Converting});
}

// i is the current index and original the index before the command; i advances only past kept
// rows, because taking an item shifts later ones up. Example: in rows 0–3 with 1 and 2 selected,
// both are taken at i=1, so removed={1,2} and lastDeleted=1. Row 3 moves to 1 and is kept. Then
// current = min(1, 2−1) = 1, the row that followed the last one removed.
void SourceList::RemoveSelectedSources()
{
    if (!MayChangeList())
        return;
    QTreeWidget* lv = ctx_.form.lv;
    QList<int> removed;  // indexes as they were before the command
    int lastDeleted = -1;
    int original = 0;
    for (int i = 0; i < lv->topLevelItemCount(); ++original) {
        if (!lv->topLevelItem(i)->isSelected()) {
            ++i;
            continue;
        }
        delete lv->takeTopLevelItem(i);
        // The guard keeps a tree longer than SourceInfos from indexing past the vector.
        if (i < ctx_.state.SourceInfos.size())
            ctx_.state.SourceInfos.removeAt(i);
        removed.append(original);
        lastDeleted = i;
    }
    if (removed.isEmpty())
        return;
    // The DVD part gets indexes as they were before the command, matching its own per-row data.
    if (ctx_.isDvdEdition() && ctx_.dvd)
        ctx_.dvd->RowsRemoved(removed);
    const int rows = lv->topLevelItemCount();
    if (rows > 0)
        lv->setCurrentItem(lv->topLevelItem(std::min(lastDeleted, rows - 1)));
}

// An empty list asks nothing. In the DVD edition, every index 0..rows−1 is reported before the
// tree and the records are cleared.
void SourceList::ClearSources()
{
    if (!MayChangeList())
        return;
    QTreeWidget* lv = ctx_.form.lv;
    const int rows = lv->topLevelItemCount();
    if (rows == 0 || !ctx_.prompt.confirm(PromptIcon::Question, ClearQuestion))
        return;
    if (ctx_.isDvdEdition() && ctx_.dvd) {
        QList<int> all;
        for (int i = 0; i < rows; ++i)
            all.append(i);
        ctx_.dvd->RowsRemoved(all);
    }
    lv->clear();
    ctx_.state.SourceInfos.clear();
}

// Re-estimates only rows that have both an item and a record, reading the quality inputs once. The
// first error is shown and ends the pass, so later rows keep their old text.
void SourceList::RefreshOutputSizes()
{
    QTreeWidget* lv = ctx_.form.lv;
    const int rows = std::min<int>(lv->topLevelItemCount(), ctx_.state.SourceInfos.size());
    if (rows == 0)
        return;
    const quality::Inputs in = CurrentQualityInputs(ctx_);
    for (int r = 0; r < rows; ++r) {
        QString error;
        const std::optional<QString> size = OutputSizeText(in, r, &error);
        if (!size) {
            ctx_.prompt.error(error);
            return;
        }
        lv->topLevelItem(r)->setText(lvcol::OutputSize, *size);
    }
}

void SourceList::SelectFirstRowIfNone()
{
    QTreeWidget* lv = ctx_.form.lv;
    if (lv->topLevelItemCount() > 0 && lv->selectedItems().isEmpty())
        lv->setCurrentItem(lv->topLevelItem(0));
}

// Paths are deduplicated and each keeps its first reason. At most 20 are listed in display form,
// and the rest are counted: 23 distinct paths give 20 lines and "and 3 more.". While aborted_ is
// set, failures_ keeps its entries.
void SourceList::ReportFailures()
{
    if (failures_.isEmpty() || aborted_)
        return;
    // A file met twice in one command (chosen, and inside a chosen folder) is named once.
    QList<Failure> once;
    for (const Failure& f : std::as_const(failures_))
        if (std::none_of(once.cbegin(), once.cend(), [&](const Failure& o) { return o.path == f.path; }))
            once.append(f);
    constexpr int shown = 20;
    QStringList lines{QStringLiteral("These files could not be added:")};
    for (int i = 0; i < once.size() && i < shown; ++i)
        lines.append(filenames::forDisplay(once[i].path) + QStringLiteral(" (") + once[i].reason + u')');
    if (once.size() > shown)
        lines.append(QStringLiteral("and %1 more.").arg(once.size() - shown));
    failures_.clear();
    ctx_.prompt.inform(lines.join(u'\n'));
}

int SourceList::rowCount() const
{
    return ctx_.form.lv->topLevelItemCount();
}

// Every row is wanted here.
bool SourceList::wanted(int) const
{
    return true;
}

// The row must exist both in the tree and in SourceInfos. The job is built from the record and the
// text of the row's Name column, and FileJob may fill whyNot itself.
std::optional<intputrec> SourceList::jobFor(int row, const convert::JobSettings& settings, QString* whyNot)
{
    if (row < 0 || row >= rowCount() || row >= ctx_.state.SourceInfos.size()) {
        *whyNot = QStringLiteral("The row has no source record");
        return std::nullopt;
    }
    return convert::FileJob(settings, ctx_.state.SourceInfos[row], ctx_.form.lv->topLevelItem(row)->text(lvcol::Name),
                            whyNot);
}
