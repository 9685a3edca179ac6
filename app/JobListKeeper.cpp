#include "app/JobListKeeper.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"
#include "ui/convert/ConversionController.h"
#include "ui/dvd/DvdController.h"
#include "ui/sources/SourceList.h"

#include <QDir>
#include <QTimer>
#include <QTreeWidget>

JobListKeeper::JobListKeeper(MainContext& ctx, SourceList& files, DvdController& dvd, ConversionController& conversion)
    : ctx_(ctx), files_(files), dvd_(dvd), conversion_(conversion)
{
}

QString JobListKeeper::path() const
{
    return paths::stateDir() + paths::jobListName(ctx_.state.ExeFileName);
}

void JobListKeeper::Start()
{
    QDir().mkpath(paths::stateDir());
    lock_ = std::make_unique<QLockFile>(path() + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);  // only a lock whose program is gone is stale
    if (!lock_->tryLock())
        return;  // another window of this edition keeps the list
    const joblist::Loaded loaded = joblist::Load(path());
    if (!loaded.setAside.isEmpty())
        ctx_.prompt.warn(loaded.setAside);
    if (loaded.list && joblist::WorthAsking(*loaded.list)
        && ctx_.prompt.confirm(PromptIcon::Question, joblist::RestoreQuestion(*loaded.list)))
        Restore(joblist::Restored(*loaded.list));

    started_ = true;
    QAbstractItemModel* model = ctx_.form.lv->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &JobListKeeper::scheduleSave);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &JobListKeeper::scheduleSave);
    connect(model, &QAbstractItemModel::rowsMoved, this, &JobListKeeper::scheduleSave);
    connect(model, &QAbstractItemModel::modelReset, this, &JobListKeeper::scheduleSave);
    connect(model, &QAbstractItemModel::dataChanged, this, &JobListKeeper::scheduleSave);
    connect(&conversion_, &ConversionController::batchRunningChanged, this, &JobListKeeper::scheduleSave);
    // From now on the file says the program is open: if it never says otherwise, it did not
    // close normally.
    save();
}

void JobListKeeper::Close()
{
    if (!started_ || closed_)
        return;
    closed_ = true;
    written_.clear();  // written whatever it held
    save();
}

joblist::List JobListKeeper::Current() const
{
    const AppState& s = ctx_.state;
    const QTreeWidget* lv = ctx_.form.lv;
    const bool dvd = ctx_.isDvdEdition();
    joblist::List list;
    list.open = !closed_;
    list.converting = s.IsConverting;
    if (dvd) {
        list.titleSets = dvd_.TitleSetFiles();
        list.titleMode = s.TitleMode;
    }
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv->topLevelItem(i);
        joblist::Row r;
        r.caption = item->text(lvcol::Name);
        if (i < s.SourceInfos.size())
            r.probed = s.SourceInfos[i];
        r.checked = !dvd || !ctx_.form.lvCheckBoxes || item->checkState(lvcol::Name) == Qt::Checked;
        r.state = conversion_.RowState(i);
        if (r.state == joblist::RowState::Failed)
            r.reason = item->toolTip(lvcol::Status);
        if (r.state == joblist::RowState::Finished)
            r.outputPath = item->data(lvcol::Name, lvrole::Output).toString();
        list.rows.append(r);
    }
    return list;
}

void JobListKeeper::Restore(const joblist::List& list)
{
    if (ctx_.isDvdEdition())
        restoreDvd(list);
    else
        restoreFiles(list);
    QTreeWidget* lv = ctx_.form.lv;
    if (lv->topLevelItemCount() > 0) {
        lv->show();
        if (lv->selectedItems().isEmpty())
            lv->setCurrentItem(lv->topLevelItem(0));
    }
}

void JobListKeeper::restoreFiles(const joblist::List& list)
{
    for (const joblist::Row& r : list.rows) {
        if (r.probed.SourcePath.isEmpty())
            continue;  // not a file row
        const int row = files_.AddProbedRow(r.probed, r.caption);
        conversion_.ShowRestoredRow(row, r);
    }
}

void JobListKeeper::restoreDvd(const joblist::List& list)
{
    if (list.titleSets.isEmpty())
        return;
    ctx_.state.TitleMode = list.titleMode;
    dvd_.OpenIfoFiles(list.titleSets);
    // The disc lists its rows again; the saved ones are found in order by their captions, and
    // the rows the user had removed go again.
    QTreeWidget* lv = ctx_.form.lv;
    QVector<const joblist::Row*> matched(lv->topLevelItemCount(), nullptr);
    qsizetype next = 0;
    for (int i = 0; i < lv->topLevelItemCount() && next < list.rows.size(); ++i)
        if (lv->topLevelItem(i)->text(lvcol::Name) == list.rows[next].caption)
            matched[i] = &list.rows[next++];
    lv->clearSelection();
    bool unmatched = false;
    for (int i = 0; i < matched.size(); ++i) {
        lv->topLevelItem(i)->setSelected(!matched[i]);
        unmatched = unmatched || !matched[i];
    }
    if (unmatched)
        ctx_.sources->RemoveSelectedSources();
    int row = 0;
    for (const joblist::Row* r : std::as_const(matched)) {
        if (!r)
            continue;
        if (ctx_.form.lvCheckBoxes)
            lv->topLevelItem(row)->setCheckState(lvcol::Name, r->checked ? Qt::Checked : Qt::Unchecked);
        conversion_.ShowRestoredRow(row, *r);
        ++row;
    }
    dvd_.lvClick();  // the check memory follows the marks
}

void JobListKeeper::scheduleSave()
{
    if (!started_ || closed_ || pending_)
        return;
    pending_ = true;
    // Once the change has settled: many rows added or changed at once make one write.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!closed_)
            save();
    });
}

void JobListKeeper::save()
{
    const QByteArray bytes = joblist::ToBytes(Current());
    if (bytes == written_)
        return;
    if (atomicfile::write(path(), bytes)) {
        written_ = bytes;
        saveFailed_ = false;
        return;
    }
    // The file keeps the last list that could be written; the user hears of it once.
    if (!saveFailed_ && ctx_.hints)
        ctx_.hints->ShowStatus(QStringLiteral("The list of files could not be saved in %1.").arg(paths::stateDir()));
    saveFailed_ = true;
}
