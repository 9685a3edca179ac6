// The operations one subsystem of the main window calls in another. Each subsystem's
// controller implements its port; the window wires them together, tests substitute fakes.
#pragma once

#include "core/SharedTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

class PickerPort {
public:
    virtual ~PickerPort() = default;
    virtual void OpenPicker(int appliedProfileId) = 0;
    virtual void ClosePicker() = 0;
    virtual void RestoreButton(int n) = 0;
    // The category column or a panel is showing.
    virtual bool PickerOpen() const = 0;
};

class ProfilesPort {
public:
    virtual ~ProfilesPort() = default;
    // The caller sets ProfileId before the call.
    virtual void SelectProfile(int p) = 0;
};

class SourcesPort {
public:
    virtual ~SourcesPort() = default;
    virtual void AddSourceFiles() = 0;
    virtual void AddSourceFolder() = 0;
    virtual void RemoveSelectedSources() = 0;
    virtual void ClearSources() = 0;
    virtual void RefreshOutputSizes() = 0;
    // Paths handed to the program on its command line: files and folders.
    virtual void AddPaths(const QStringList& paths) = 0;
    // Gives a file row its cut (unset: none); its Time and Output Size follow. The caller has
    // checked the cut against the row's length.
    virtual void SetRowCut(int /*row*/, const cut::Cut& /*cut*/) {}
};

class ConversionPort {
public:
    virtual ~ConversionPort() = default;
    virtual void StartConversion() = 0;
    virtual void StopConversion() = 0;
    // Pauses a running batch, or resumes a paused one.
    virtual void TogglePauseConversion() = 0;
    // Ends any running transcoder (window closing).
    virtual void Shutdown() = 0;
};

class DvdPort {
public:
    virtual ~DvdPort() = default;
    virtual void OpenDvdFolder() = 0;
    virtual void AddIfoFiles() = 0;
    virtual void ToggleTitleMode() = 0;
    virtual void lvClick() = 0;
    virtual void SetAllChecks(bool checked) = 0;  // "Select All" / "Unselect ALL"
    virtual void OpenFolderAsDvd(const QString& folder) = 0;
    // Lists the title sets of these IFO files, as "Add IFO" does with the files chosen.
    virtual void OpenIfoFiles(const QStringList& files) = 0;
    // Rows removed from the list: keep every per-row table paired with it.
    virtual void RowsRemoved(const QList<int>& removedRows) = 0;
    // The DvdReference of a row in its preview form (start field = the row's StartSector);
    // empty when the row has none.
    virtual QString PreviewReference(int row) const = 0;
    // Gives a DVD row its cut, in the row's own time (unset: none); its Time and Output Size
    // follow. The caller has checked the cut against the row's length.
    virtual void SetRowCut(int /*row*/, const cut::Cut& /*cut*/) {}
};

class PreviewPort {
public:
    virtual ~PreviewPort() = default;
    virtual void PreviewFileRow() = 0;
    virtual void PreviewDvdRow() = 0;
    virtual void TogglePause() = 0;
    virtual void StopPreview() = 0;
    virtual void PlayBarReleased() = 0;
    virtual void Shutdown() = 0;  // window closing: nothing may keep playing
};

class CutterPort {
public:
    virtual ~CutterPort() = default;
    // Opens the cut mode for a row (the command's refusals have passed).
    virtual void OpenCutter(int row) = 0;
};

class DialogsPort {
public:
    virtual ~DialogsPort() = default;
    // Shows Tfm_dir with the caption modally: the chosen folder, or nullopt after "Cancel".
    virtual std::optional<QString> ChooseFolder(const QString& caption) = 0;
    virtual void ShowFinishDialog() = 0;
    virtual void ShowAbout() = 0;
};

class HintPort {
public:
    virtual ~HintPort() = default;
    virtual void SetHint(int index) = 0;
    // A message of the program's own in the hint line: shown now, and shown again in place of
    // the welcome line until another replaces it (empty: the welcome line again).
    virtual void ShowStatus(const QString& text) = 0;
};
