/*
 * Fills the main window's source tree with probed files and keeps ctx_.state.SourceInfos indexed
 * like the tree's top-level rows. Each add command passes MayAdd once. It then probes each chosen
 * file through AddSourceFile, which appends a row, stores its record and fills the output-size
 * column. Files that fail collect in failures_, and ReportFailures shows them once at the end of
 * the command. An aborted probe sets aborted_, which stops the remaining files, blocks later adds
 * and suppresses the report. Removal and clearing change both lists together and tell the DVD part
 * which rows went, and jobFor turns a row into a conversion job.
 */
#include "ui/sources/SourceList.h"

#include "platform/FileNames.h"
#include "sources/Filters.h"
#include "sources/Inputs.h"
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

#include <algorithm>

namespace {

const QString ClearQuestion =
    QStringLiteral("Are you sure to remove all the files from filelist?\nNot delete from your computer.");

// Opens the toolkit's multi-file dialog and returns nullopt on cancel, else the chosen paths;
// AddSourceFiles passes single-format mode as showHidden.
std::optional<QStringList> showOpenDialog(QWidget* parent, const QString& folder, const QString& filter, bool showHidden,
                                          const QString& styleSheet)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), folder, filter);
    dialog.setStyleSheet(styleSheet);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Hidden files can only be offered by the toolkit's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filter list names its filters without their patterns: "All Support Format" alone
    // would otherwise widen the dialog past a 1280-pixel screen. The patterns still filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

SourceList::SourceList(MainContext& ctx) : ctx_(ctx) {}

SourceList::~SourceList() = default;

// Returns false in three cases: while a probe is running; when the probe was aborted, which sets
// aborted_ and so ends the caller's loop; and when no record came back, with the path and reason
// queued for ReportFailures.
bool SourceList::AddSourceFile(const QString& path)
{
    if (probe_.isRunning())
        return false;  // one probe at a time
    const convert::SourceProbe::Result probed = probe_.run(ctx_.state.CurrentJob.EncoderPath, path, ctx_.programDir);
    if (probed.aborted) {
        aborted_ = true;
        return false;
    }
    if (!probed.record) {
        failures_.append({path, probed.reason});
        return false;
    }
    const Toriginalinfo& info = *probed.record;

    QTreeWidget* lv = ctx_.form.lv;
    // The columns are the caption, the frame size (only for sources with video), the duration, the
    // output size (filled below) and a status text.
    auto* item = new QTreeWidgetItem(QStringList{sources::CaptionOf(path), info.HasVideo ? info.FrameSize : QString(), info.DurationText,
                                                 QString(), QStringLiteral("Status")});
    lv->addTopLevelItem(item);
    const int row = lv->topLevelItemCount() - 1;
    // Resizing to the item count keeps SourceInfos aligned with the tree even if it had fallen
    // short; row is the new last index.
    ctx_.state.SourceInfos.resize(lv->topLevelItemCount());
    ctx_.state.SourceInfos[row] = info;

    QString error;
    // A quality input that is not an integer leaves the size cell empty and shows the error, but
    // the file still counts as added.
    if (const std::optional<QString> size = OutputSizeText(CurrentQualityInputs(ctx_), row, &error))
        item->setText(lvcol::OutputSize, *size);
    else
        ctx_.prompt.error(error);
    return true;
}

// Size estimate from the total bitrate; row must be a valid SourceInfos index, as nothing checks
// it here. A cut source uses the estimated cut length in milliseconds; otherwise the duration text
// is parsed.
std::optional<QString> SourceList::OutputSizeText(const quality::Inputs& in, int row, QString* error) const
{
    const Toriginalinfo& source = ctx_.state.SourceInfos[row];
    QString bad;
    const std::optional<qint64> kbps = quality::TotalKbps(in, source, &bad);
    if (!kbps) {
        *error = quality::NotAnIntegerMessage(bad);
        return std::nullopt;
    }
    if (source.Cut.isSet())
        return quality::EstimateOutputSizeMs(*kbps, sources::EstimateLengthMs(source));
    return quality::EstimateOutputSize(*kbps, sources::ParseDurationText(source.DurationText));
}

// The gate for every add command: it refuses during conversion, while a probe runs, after an
// abort, and when the encoder path is unusable (with an error shown).
bool SourceList::MayAdd()
{
    if (RefusedWhileBusy(ctx_, {Busy::Converting}))
        return false;
    if (probe_.isRunning() || aborted_)
        return false;  // the add command already running finishes first
    if (!transcoder::EncoderUsable(ctx_.state.CurrentJob.EncoderPath)) {
        ctx_.prompt.error(transcoder::EncoderUnavailableText(ctx_.state.CurrentJob.EncoderPath));
        return false;
    }
    return true;
}

void SourceList::AddSourceFiles()
{
    if (!MayAdd()) {
        SelectFirstRowIfNone();
        return;
    }
    // Single-format mode uses the fixed filter and also lists hidden files; otherwise the
    // edition's filter applies.
    const bool single = ctx_.state.SingleFormatMode;
    const QString filter = sources::ToQtFilter(single ? sources::OpenDialog1Filter : ctx_.state.EditionFilter);
    // When openDialogHook_ is set it replaces the real dialog, receiving the same filter and flag.
    const std::optional<QStringList> chosen =
        openDialogHook_ ? openDialogHook_(filter, single)
                        : showOpenDialog(ctx_.form.window, OpenDialogFolder(ctx_.state), filter, single, ctx_.dialogStyleSheet);
    if (chosen) {
        // The folder is remembered even if every chosen file then fails to probe.
        RememberOpenFolder(ctx_.state, *chosen);
        ctx_.form.lv->show();
        for (const QString& file : *chosen) {
            if (aborted_)
                break;
            AddSourceFile(sources::ArgumentPath(file));
        }
    }
    // This also runs after a cancel or refusal, so that a non-empty list always ends with a
    // selection.
    SelectFirstRowIfNone();
    ReportFailures();
}

void SourceList::AddSourceFolder()
{
    if (!MayAdd())
        return;
    const std::optional<QString> folder = ctx_.dialogs->ChooseFolder(QStringLiteral("File Directory"));
    if (!folder)
        return;
    AddFolderEntries(sources::ArgumentPath(*folder));
    ReportFailures();
}

// This does not report failures itself; callers report once after all their paths. An unreadable
// folder becomes a single failure entry.
void SourceList::AddFolderEntries(const QString& folder)
{
    ctx_.form.lv->show();
    const std::optional<QStringList> files =
        sources::FolderEntries(folder, ctx_.state.SingleFormatMode, ctx_.state.EditionFilter);
    if (!files) {
        failures_.append({folder, sources::FolderUnreadable});
        SelectFirstRowIfNone();
        return;
    }
    for (const QString& file : *files) {
        // Lets pending events run between probes while a long folder is added.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (aborted_)
            break;
        AddSourceFile(file);
    }
    SelectFirstRowIfNone();
}

void SourceList::AddPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (ctx_.isDvdEdition()) {
        // The DVD edition lists discs: a folder (or the folder of an IFO file) is opened as a DVD.
        for (const QString& p : paths) {
            const QFileInfo info(sources::ArgumentPath(p));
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
    // Outside the DVD edition, MayAdd is checked once for the whole batch; a folder adds its
    // entries and a file is probed directly.
    if (!MayAdd())
        return;
    for (const QString& p : paths) {
        if (aborted_)
            break;
        const QString path = sources::ArgumentPath(p);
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

bool SourceList::MayChangeList()
{
    return !RefusedWhileBusy(ctx_, {Busy::Playing, Busy::Converting});
}

void SourceList::RemoveSelectedSources()
{
    if (!MayChangeList())
        return;
    QTreeWidget* lv = ctx_.form.lv;
    QList<int> removed;  // indexes as they were before the command
    int lastDeleted = -1;
    int original = 0;
    // i walks the current rows and original counts rows as they were. A deletion leaves i
    // unchanged because the next row slides into place. Example: with rows 0–3 and rows 1 and 2
    // selected, removed is {1,2} and lastDeleted is 1; min(1, 2−1) makes the former row 3 current.
    for (int i = 0; i < lv->topLevelItemCount(); ++original) {
        if (!lv->topLevelItem(i)->isSelected()) {
            ++i;
            continue;
        }
        delete lv->takeTopLevelItem(i);
        // Guards against SourceInfos being shorter than the tree.
        if (i < ctx_.state.SourceInfos.size())
            ctx_.state.SourceInfos.removeAt(i);
        removed.append(original);
        lastDeleted = i;
    }
    if (removed.isEmpty())
        return;
    // The DVD part gets the indexes as they were before the command.
    if (ctx_.isDvdEdition() && ctx_.dvd)
        ctx_.dvd->RowsRemoved(removed);
    const int rows = lv->topLevelItemCount();
    if (rows > 0)
        lv->setCurrentItem(lv->topLevelItem(std::min(lastDeleted, rows - 1)));
}

void SourceList::ClearSources()
{
    if (!MayChangeList())
        return;
    QTreeWidget* lv = ctx_.form.lv;
    const int rows = lv->topLevelItemCount();
    // An empty list or an unconfirmed question changes nothing; the DVD part learns of every index
    // before the tree is cleared.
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

void SourceList::RefreshOutputSizes()
{
    QTreeWidget* lv = ctx_.form.lv;
    // Only rows that have both an item and a record are refreshed. The first error shows once and
    // stops, leaving later rows with their old sizes.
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

// Out-of-range rows are ignored. The time column text and tip follow the new cut, and a size error
// silently keeps the old size.
void SourceList::SetRowCut(int row, const cut::Cut& cut)
{
    QTreeWidget* lv = ctx_.form.lv;
    if (row < 0 || row >= ctx_.state.SourceInfos.size() || row >= lv->topLevelItemCount())
        return;
    Toriginalinfo& source = ctx_.state.SourceInfos[row];
    source.Cut = cut;
    QTreeWidgetItem* item = lv->topLevelItem(row);
    item->setText(lvcol::Time, sources::TimeColumnText(source));
    item->setToolTip(lvcol::Time, sources::TimeColumnTip(source));
    QString error;
    if (const std::optional<QString> size = OutputSizeText(CurrentQualityInputs(ctx_), row, &error))
        item->setText(lvcol::OutputSize, *size);
}

void SourceList::SelectFirstRowIfNone()
{
    QTreeWidget* lv = ctx_.form.lv;
    if (lv->topLevelItemCount() > 0 && lv->selectedItems().isEmpty())
        lv->setCurrentItem(lv->topLevelItem(0));
}

// Deduplication keeps the first reason for each path. At most 20 lines are listed: with 23
// distinct paths, 20 lines are followed by "and 3 more.".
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

// Every row is taken.
bool SourceList::wanted(int) const
{
    return true;
}

// The row must exist in both the tree and SourceInfos; the job is built from its record and its
// name-column text.
std::optional<intputrec> SourceList::jobFor(int row, const convert::JobSettings& settings, QString* whyNot)
{
    if (row < 0 || row >= rowCount() || row >= ctx_.state.SourceInfos.size()) {
        *whyNot = QStringLiteral("The row has no source record");
        return std::nullopt;
    }
    return convert::FileJob(settings, ctx_.state.SourceInfos[row], ctx_.form.lv->topLevelItem(row)->text(lvcol::Name),
                            whyNot);
}
