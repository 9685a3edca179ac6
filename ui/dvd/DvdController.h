// DvdController: the DVD edition's list. It opens a disc folder (waiting for an optical drive
// to spin up) or chosen IFO files, mirrors the listed rows into `lv` with check boxes, keeps
// the DVD list's tables (dvd::DvdList) paired with the rows, fills the stream boxes for the
// selected row, switches between titles and chapters keeping each mode's check marks, and gives
// the conversion engine the job of each checked row. The rules themselves live in
// dvd/DvdListing.h, the jobs' in convert/DvdJob.h.
#pragma once

#include "convert/Job.h"
#include "dvd/DvdListing.h"
#include "platform/Drives.h"
#include "ui/base/MainContext.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;

class DvdController : public QObject, public DvdPort, public convert::JobSource {
    Q_OBJECT
public:
    explicit DvdController(MainContext& ctx);
    ~DvdController() override;

    void OpenDvdFolder() override;
    void AddIfoFiles() override;
    void ToggleTitleMode() override;
    void lvClick() override;
    void SetAllChecks(bool checked) override;
    void OpenFolderAsDvd(const QString& folder) override;
    void OpenIfoFiles(const QStringList& files) override;
    void RowsRemoved(const QList<int>& removedRows) override;
    QString PreviewReference(int row) const override;
    void SetRowCut(int row, const cut::Cut& cut) override;

    // The rows as the conversion engine takes them: the checked ones, each converting its own
    // sectors for its own length; the bar creeps until the transcoder's first time.
    int rowCount() const override;
    bool wanted(int row) const override;
    std::optional<intputrec> jobFor(int row, const convert::JobSettings& settings, QString* whyNot) override;
    bool preRolls() const override { return true; }

    // Fills cb_audio and cb_subtitle for a row from its title set and its stream choices.
    void ShowRowStreams(int row);
    void cb_audioChange(int index);
    void cb_subtitleChange(int index);

    const dvd::DvdList& list() const { return list_; }
    bool WaitingForDrive() const { return waitingForDrive_; }

    // Replaceable parts (tests): the IFO reader made for each listing pass (by default dvd-info
    // in the program directory, one process per title set), the mount table, the
    // volume query of the drive wait, and the open dialog of "Add IFO" (nullopt: cancelled).
    using ReaderFactory = std::function<std::unique_ptr<dvd::IfoReader>()>;
    void setReaderFactory(ReaderFactory f) { readerFactory_ = std::move(f); }
    void setMountTable(std::function<QVector<drives::MountEntry>()> f) { mountTable_ = std::move(f); }
    void setVolumeQuery(std::function<bool(const QString&)> f) { volumeQuery_ = std::move(f); }
    using IfoDialogHook = std::function<std::optional<QStringList>(const QString& qtFilter)>;
    void setIfoDialogHook(IfoDialogHook f) { ifoDialogHook_ = std::move(f); }

    static inline const QString StatusReady = QStringLiteral("Ready");
    static inline const QString NoSubtitle = QStringLiteral("No Subtitle");

private:
    bool refusedWhileBusy();  // converting, then playing
    void startNewList();
    void listFolder(const QString& folder);
    void listIfoFiles(const QStringList& files);
    // Names the title sets the reader refused (damaged, or their reader process failed).
    void reportRefusals(const dvd::IfoReader& reader);
    // Mirrors list_.Rows into lv and SourceInfos.
    void showRows();
    void setChecks(const QVector<bool>& marks);
    // After a listing: the given marks on every row, the longest row selected, its streams shown.
    void settle(const QVector<bool>& marks);
    void onItemChanged(int row);
    // The selected row's choice in a stream box: its item index and the stream id the item names.
    void rememberStream(int index, const QComboBox* box, QVector<int>& choices, QString dvd::TConvertInfo::*streamId);

    MainContext& ctx_;
    dvd::DvdList list_;
    bool waitingForDrive_ = false;
    bool listing_ = false;   // a listing pass runs (events are pumped meanwhile)
    bool mirroring_ = false; // lv is being rebuilt: item changes are ours
    ReaderFactory readerFactory_;
    std::function<QVector<drives::MountEntry>()> mountTable_;
    std::function<bool(const QString&)> volumeQuery_;
    IfoDialogHook ifoDialogHook_;
};
