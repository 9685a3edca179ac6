/*
 * Lists a DVD's title sets as rows of `lv` and keeps the DVD list's tables paired with those rows.
 * A listing pass (a disc folder, chosen IFO files, or a relist after switching between titles and
 * chapters) sets listing_ while it pumps events. It then rebuilds the rows and SourceInfos through
 * showRows, reports the title sets its reader refused, and settles the check marks and the
 * selection. mirroring_ marks lv changes made by this code, so the item signals do not write them
 * back into the check memory. User clicks copy the marks into the current mode's memory and fill
 * the stream boxes. The conversion engine reads the rows through rowCount, wanted and jobFor.
 */
#include "ui/dvd/DvdController.h"

#include "convert/DvdJob.h"
#include "dvd/ProcessIfoReader.h"
#include "profiles/Quality.h"
#include "sources/Probe.h"
#include "sources/Filters.h"
#include "ui/base/JobSettings.h"
#include "ui/base/OpenFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTreeWidget>

namespace {

const QString SelectDvdCaption = QStringLiteral("Select DVD Directory");
const QString CantFindDisc = QStringLiteral("Can't find DVD disc.");
const QString InvalidIfo = QStringLiteral("The selected IFO File is invalid, please choose another one.");
const QString SkippedTitleSets = QStringLiteral("These title sets cannot be read and were left out:");

} // namespace

DvdController::DvdController(MainContext& ctx)
    : ctx_(ctx), mountTable_(drives::SystemMountTable), volumeQuery_(drives::QueryVolume)
{
    // Each title set is read by dvd-info in a process of its own: damaged IFO bytes that crash
    // libdvdread cost that title set, not the window.
    readerFactory_ = [this] {
        // The factory makes a fresh reader for each listing pass. The second argument is a
        // callback that pumps the event loop; the reader decides when to call it.
        return std::make_unique<dvd::ProcessIfoReader>(ctx_.programDir + QStringLiteral("dvd-info"),
                                                       [] { QCoreApplication::processEvents(); });
    };
    QTreeWidget* lv = ctx_.form.lv;
    if (lv) {
        connect(lv, &QTreeWidget::itemClicked, this, [this] { lvClick(); });
        // currentItemChanged also fires during showRows' clear and settle's setCurrentItem;
        // mirroring_ keeps those moves from running lvClick in the middle of a rebuild, and settle
        // calls lvClick once at the end.
        connect(lv, &QTreeWidget::currentItemChanged, this, [this] {
            if (!mirroring_)
                lvClick();
        });
        // Only the Name column carries the check box, so changes to the Time or OutputSize text
        // are ignored here.
        connect(lv, &QTreeWidget::itemChanged, this, [this, lv](QTreeWidgetItem* item, int column) {
            if (column == lvcol::Name)
                onItemChanged(lv->indexOfTopLevelItem(item));
        });
    }
    // activated is emitted only for a user's choice, not for ShowRowStreams' setCurrentIndex, so
    // filling the boxes never overwrites the stored choices.
    if (ctx_.form.cb_audio)
        connect(ctx_.form.cb_audio, &QComboBox::activated, this, &DvdController::cb_audioChange);
    if (ctx_.form.cb_subtitle)
        connect(ctx_.form.cb_subtitle, &QComboBox::activated, this, &DvdController::cb_subtitleChange);
}

DvdController::~DvdController() = default;

bool DvdController::refusedWhileBusy()
{
    return RefusedWhileBusy(ctx_, {Busy::Converting, Busy::Playing});
}

void DvdController::OpenDvdFolder()
{
    // listing_ refuses a second listing started from events pumped during the first.
    if (refusedWhileBusy() || listing_)
        return;
    const std::optional<QString> folder = ctx_.dialogs->ChooseFolder(SelectDvdCaption);
    // A cancelled dialog returns before startNewList, so the current list stays as it was.
    if (!folder)
        return;
    listFolder(*folder);
}

void DvdController::OpenFolderAsDvd(const QString& folder)
{
    // An empty path is ignored rather than listed.
    if (refusedWhileBusy() || listing_ || folder.isEmpty())
        return;
    listFolder(folder);
}

void DvdController::startNewList()
{
    // The tables, the rows and the source records are cleared together, so all three start again
    // at zero rows and stay paired.
    list_.clearAll();
    ctx_.form.lv->clear();
    ctx_.state.SourceInfos.clear();
    ctx_.form.lv->show();
}

void DvdController::listFolder(const QString& folder)
{
    // This is set before the list is cleared and before the drive wait, so events pumped from here
    // on cannot start another listing.
    listing_ = true;
    startNewList();

    // A disc in an optical drive may still be spinning up: wait for its volume to answer.
    if (const auto mount = drives::MountOf(folder, mountTable_()); mount && drives::IsOptical(*mount)) {
        // True only for the length of the wait, which is what WaitingForDrive reports.
        waitingForDrive_ = true;
        drives::WaitForVolume(mount->mountPoint, volumeQuery_);
        waitingForDrive_ = false;
    }

    const std::unique_ptr<dvd::IfoReader> reader = readerFactory_();
    // lv is disabled while FindTitleSets pumps events, so clicks cannot reach rows while the
    // tables are half filled.
    ctx_.form.lv->setEnabled(false);
    const bool found = dvd::FindTitleSets(*reader, folder, ctx_.state.TitleMode, list_,
                                          [] { QCoreApplication::processEvents(); });
    ctx_.form.lv->setEnabled(true);
    // This runs even when nothing was found, so lv and SourceInfos mirror whatever the list holds
    // now, possibly zero rows.
    showRows();
    // Cleared before the message boxes that follow, so a new listing may be started from them.
    listing_ = false;
    reportRefusals(*reader);
    // No disc found gives a message; a disc found with zero rows returns silently.
    if (!found) {
        ctx_.prompt.inform(CantFindDisc);
        return;
    }
    if (list_.rowCount() == 0)
        return;
    // A new listing checks every row in the current mode; the other mode's memory is left as the
    // list holds it.
    list_.checks(ctx_.state.TitleMode) = QVector<bool>(list_.rowCount(), true);
    settle(list_.checks(ctx_.state.TitleMode));
}

void DvdController::AddIfoFiles()
{
    if (refusedWhileBusy() || listing_)
        return;
    const QString filter = sources::ToQtFilter(ctx_.form.OpenDialog2Filter);
    std::optional<QStringList> files;
    if (ifoDialogHook_) {
        files = ifoDialogHook_(filter);
    } else {
        QFileDialog dialog(ctx_.form.window, QStringLiteral("Open"), OpenDialogFolder(ctx_.state), filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setOption(QFileDialog::HideNameFilterDetails);  // its width follows the longest filter text
        dialog.setStyleSheet(ctx_.dialogStyleSheet);
        // An accepted dialog with no file selected leaves files unset, which returns below.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            files = dialog.selectedFiles();
    }
    if (!files || files->isEmpty())
        return;
    // The folder is remembered only when files were chosen.
    RememberOpenFolder(ctx_.state, *files);
    listIfoFiles(*files);
}

void DvdController::OpenIfoFiles(const QStringList& files)
{
    if (refusedWhileBusy() || listing_ || files.isEmpty())
        return;
    listIfoFiles(files);
}

void DvdController::listIfoFiles(const QStringList& files)
{
    listing_ = true;
    startNewList();
    const std::unique_ptr<dvd::IfoReader> reader = readerFactory_();
    // Each file adds its title set, then the rows are rebuilt and settled, so the list grows file
    // by file and the longest row so far is selected after each one.
    for (const QString& file : files) {
        dvd::AddTitleSet(*reader, file, ctx_.state.TitleMode, list_);
        showRows();
        // The test is on the whole list, not on the file just added. With files A (valid) and B
        // (invalid), B adds nothing but the count stays above zero and the loop goes on. An empty
        // list ends the pass with InvalidIfo only while no earlier file has given a row, and the
        // later files are then not read.
        if (list_.rowCount() == 0) {
            listing_ = false;
            reportRefusals(*reader);
            ctx_.prompt.inform(InvalidIfo);
            return;
        }
        list_.checks(ctx_.state.TitleMode) = QVector<bool>(list_.rowCount(), true);
        settle(list_.checks(ctx_.state.TitleMode));
    }
    listing_ = false;
    reportRefusals(*reader);
}

void DvdController::reportRefusals(const dvd::IfoReader& reader)
{
    // The refusals of a whole pass are gathered by the one reader and reported once at its end.
    const QStringList why = reader.refusals();
    if (!why.isEmpty())
        ctx_.prompt.warn(SkippedTitleSets + QStringLiteral("\n\n") + why.join(u'\n'));
}

void DvdController::ToggleTitleMode()
{
    if (RefusedWhileBusy(ctx_, {Busy::Playing, Busy::Converting}) || listing_)
        return;
    // The mode flips before Relist so that the relisting builds the rows of the new mode.
    ctx_.state.TitleMode = !ctx_.state.TitleMode;
    listing_ = true;
    {
        // The reader lives only in this block: it is released before the rows are rebuilt.
        const std::unique_ptr<dvd::IfoReader> reader = readerFactory_();
        dvd::Relist(*reader, ctx_.state.TitleMode, list_);
    }
    showRows();
    listing_ = false;
    if (list_.rowCount() == 0)
        return;
    // Each mode keeps its own marks, so switching back restores the marks that mode had before.
    QVector<bool>& memory = list_.checks(ctx_.state.TitleMode);
    // A memory shorter than the list (rows removed before) counts the missing rows as checked.
    memory = dvd::CheckMarksFrom(memory, list_.rowCount());
    settle(memory);
}

void DvdController::showRows()
{
    // Covers the clear, the item creation and addTopLevelItems, so the itemChanged and
    // currentItemChanged signals they emit are ignored.
    mirroring_ = true;
    QTreeWidget* lv = ctx_.form.lv;
    lv->clear();
    ctx_.state.SourceInfos.clear();
    const quality::Inputs in = CurrentQualityInputs(ctx_);
    QString sizeError;
    QList<QTreeWidgetItem*> items;
    for (int r = 0; r < list_.rowCount(); ++r) {
        const dvd::ListedRow& row = list_.Rows[r];
        Toriginalinfo source = dvd::RowSource(row);
        // DvdRowInfos may be shorter than Rows; rows beyond it keep the source's own cut.
        if (r < list_.DvdRowInfos.size())
            source.Cut = list_.DvdRowInfos[r].Cut;
        ctx_.state.SourceInfos.append(source);
        QString bad;
        const std::optional<qint64> kbps = quality::TotalKbps(in, source, &bad);
        // Only the first failing row's message is kept and shown once after the loop, so a bad
        // quality setting gives one error, not one per row.
        if (!kbps && sizeError.isEmpty())
            sizeError = quality::NotAnIntegerMessage(bad);
        // A cut row is sized from its estimated cut length in milliseconds, an uncut row from its
        // whole seconds; a failed rate leaves the size empty.
        const QString size = !kbps ? QString()
                             : source.Cut.isSet() ? quality::EstimateOutputSizeMs(*kbps, sources::EstimateLengthMs(source))
                                                  : quality::EstimateOutputSize(*kbps, int(row.seconds));
        auto* item = new QTreeWidgetItem(QStringList{row.caption, row.frameSize, sources::TimeColumnText(source), size,
                                                     StatusReady});
        item->setToolTip(lvcol::Time, sources::TimeColumnTip(source));
        if (ctx_.form.lvCheckBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(lvcol::Name, Qt::Checked);
        }
        items.append(item);
    }
    // The items are added in one call once all are built.
    lv->addTopLevelItems(items);
    mirroring_ = false;
    if (!sizeError.isEmpty())
        ctx_.prompt.error(sizeError);
}

void DvdController::setChecks(const QVector<bool>& marks)
{
    if (!ctx_.form.lvCheckBoxes)
        return;
    mirroring_ = true;
    QTreeWidget* lv = ctx_.form.lv;
    // Bounded by both counts: extra rows keep their check state, extra marks go unused.
    for (int i = 0; i < lv->topLevelItemCount() && i < marks.size(); ++i)
        lv->topLevelItem(i)->setCheckState(lvcol::Name, marks[i] ? Qt::Checked : Qt::Unchecked);
    mirroring_ = false;
}

void DvdController::settle(const QVector<bool>& marks)
{
    setChecks(marks);
    QTreeWidget* lv = ctx_.form.lv;
    // A result outside lv's range, such as a negative one, leaves the selection untouched.
    const int longest = dvd::LongestRow(list_);
    if (longest >= 0 && longest < lv->topLevelItemCount()) {
        mirroring_ = true;
        lv->clearSelection();
        lv->setCurrentItem(lv->topLevelItem(longest));
        lv->topLevelItem(longest)->setSelected(true);
        mirroring_ = false;
    }
    // This runs after mirroring_ is cleared, so it reads the marks just set back into memory and
    // shows the selected row's streams.
    lvClick();
    lv->viewport()->update();
}

void DvdController::lvClick()
{
    QTreeWidget* lv = ctx_.form.lv;
    // During a conversion, selection changes leave the marks and the stream boxes alone.
    if (lv->topLevelItemCount() == 0 || ctx_.state.IsConverting || !ctx_.isDvdEdition())
        return;
    // Rows being removed: the tables catch up through RowsRemoved; until then they do not pair.
    if (lv->topLevelItemCount() != list_.rowCount())
        return;
    if (ctx_.form.lvCheckBoxes) {
        QVector<bool>& memory = list_.checks(ctx_.state.TitleMode);
        // The memory is sized to lv's count, then every entry is overwritten from the check boxes,
        // so it matches what is shown.
        memory.resize(lv->topLevelItemCount());
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            memory[i] = lv->topLevelItem(i)->checkState(lvcol::Name) == Qt::Checked;
    }
    // Negative when no row is selected.
    const int row = firstSelectedRow(ctx_.form);
    if (row >= 0)
        ShowRowStreams(row);
}

void DvdController::onItemChanged(int row)
{
    // A check mark changed by keyboard or mouse reaches the current mode's memory at once.
    if (mirroring_ || row < 0 || !ctx_.isDvdEdition() || !ctx_.form.lvCheckBoxes
        || ctx_.form.lv->topLevelItemCount() != list_.rowCount())
        return;
    QVector<bool>& memory = list_.checks(ctx_.state.TitleMode);
    // A memory too short for the row is extended first. With a memory of 2 marks and 6 rows, a
    // change on row 4 grows it to 6 before writing entry 4.
    if (memory.size() <= row)
        memory = dvd::CheckMarksFrom(memory, ctx_.form.lv->topLevelItemCount());
    memory[row] = ctx_.form.lv->topLevelItem(row)->checkState(lvcol::Name) == Qt::Checked;
}

void DvdController::ShowRowStreams(int row)
{
    // A negative result means the row belongs to no title set.
    const int t = dvd::TitleSetOfRow(list_, row);
    if (t < 0 || row >= list_.rowCount())
        return;
    const dvd::TIFOSelint& set = list_.TitleSets[t];
    QComboBox* audio = ctx_.form.cb_audio;
    QComboBox* subtitle = ctx_.form.cb_subtitle;
    audio->clear();
    audio->addItems(set.AudioDescs);
    // The stored indices count the boxes as refilled here: in the subtitle box index 0 is
    // NoSubtitle, so the title set's first subpicture is index 1.
    audio->setCurrentIndex(list_.AudioChoice[row]);
    subtitle->clear();
    subtitle->addItem(NoSubtitle);
    subtitle->addItems(set.SubPicDescs);
    subtitle->setCurrentIndex(list_.SubtitleChoice[row]);
}

void DvdController::cb_audioChange(int index)
{
    rememberStream(index, ctx_.form.cb_audio, list_.AudioChoice, &dvd::TConvertInfo::AudioId);
}

void DvdController::cb_subtitleChange(int index)
{
    rememberStream(index, ctx_.form.cb_subtitle, list_.SubtitleChoice, &dvd::TConvertInfo::SubtitleId);
}

void DvdController::rememberStream(int index, const QComboBox* box, QVector<int>& choices,
                                   QString dvd::TConvertInfo::*streamId)
{
    const int r = firstSelectedRow(ctx_.form);
    if (r < 0 || r >= list_.rowCount())
        return;
    // Both are kept: the box index for ShowRowStreams to restore, and the stream id parsed from
    // the item's text for the row's job.
    choices[r] = index;
    list_.DvdRowInfos[r].*streamId = dvd::StreamIdOf(box->currentText());
}

void DvdController::SetAllChecks(bool checked)
{
    QTreeWidget* lv = ctx_.form.lv;
    QVector<bool>& memory = list_.checks(ctx_.state.TitleMode);
    // The memory is brought to lv's count before the loop writes every index.
    memory = dvd::CheckMarksFrom(memory, lv->topLevelItemCount());
    mirroring_ = true;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        // Without check boxes only the memory changes.
        if (ctx_.form.lvCheckBoxes)
            lv->topLevelItem(i)->setCheckState(lvcol::Name, checked ? Qt::Checked : Qt::Unchecked);
        memory[i] = checked;
    }
    mirroring_ = false;
}

void DvdController::SetRowCut(int row, const cut::Cut& cut)
{
    QTreeWidget* lv = ctx_.form.lv;
    // Each of the three tables is checked, since any of them may be shorter than the row.
    if (row < 0 || row >= list_.DvdRowInfos.size() || row >= ctx_.state.SourceInfos.size()
        || row >= lv->topLevelItemCount())
        return;
    // The cut goes to both records: the DVD row info, which jobFor passes to the job, and the
    // source record, from which the Time and size columns are drawn.
    list_.DvdRowInfos[row].Cut = cut;
    Toriginalinfo& source = ctx_.state.SourceInfos[row];
    source.Cut = cut;
    QTreeWidgetItem* item = lv->topLevelItem(row);
    mirroring_ = true;
    item->setText(lvcol::Time, sources::TimeColumnText(source));
    item->setToolTip(lvcol::Time, sources::TimeColumnTip(source));
    const std::optional<qint64> kbps = quality::TotalKbps(CurrentQualityInputs(ctx_), source);
    // When no rate can be worked out, the size column keeps its old text.
    if (kbps)
        item->setText(lvcol::OutputSize, cut.isSet() ? quality::EstimateOutputSizeMs(*kbps, sources::EstimateLengthMs(source))
                                                     : quality::EstimateOutputSize(*kbps, int(list_.Rows[row].seconds)));
    mirroring_ = false;
}

void DvdController::RowsRemoved(const QList<int>& removedRows)
{
    // The tables drop the same rows lv lost; until then, lvClick and onItemChanged skip because
    // the counts differ.
    list_.removeRows(removedRows, ctx_.state.TitleMode);
}

QString DvdController::PreviewReference(int row) const
{
    if (row < 0 || row >= list_.DvdRowInfos.size())
        return QString();
    return dvd::DvdReference(list_.DvdRowInfos[row], list_.DvdRowInfos[row].StartSector);
}

int DvdController::rowCount() const
{
    // Counts lv's items, not the list's rows; jobFor checks both.
    return ctx_.form.lv->topLevelItemCount();
}

bool DvdController::wanted(int row) const
{
    // Without check boxes every row is wanted.
    return !ctx_.form.lvCheckBoxes || ctx_.form.lv->topLevelItem(row)->checkState(lvcol::Name) == Qt::Checked;
}

std::optional<intputrec> DvdController::jobFor(int row, const convert::JobSettings& settings, QString* whyNot)
{
    if (row < 0 || row >= rowCount() || row >= list_.rowCount() || row >= ctx_.state.SourceInfos.size()) {
        *whyNot = QStringLiteral("The row has no source record");
        return std::nullopt;
    }
    // The job takes the row's Name text as it is shown in lv.
    return dvd::DvdJob(settings, list_.DvdRowInfos[row], ctx_.state.SourceInfos[row],
                       ctx_.form.lv->topLevelItem(row)->text(lvcol::Name), whyNot);
}
