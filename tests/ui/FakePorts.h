// Stand-ins for the other subsystems: every port call is written to one log, so a test can
// check which command a click reached, and in what order.
#pragma once

#include "ui/base/MainContext.h"

#include <QStringList>

// One object serves as all seven ports, so every port call from the commands lands in the same
// ordered log.
class FakePorts : public PickerPort, public ProfilesPort, public SourcesPort, public ConversionPort, public DvdPort,
                  public PreviewPort, public DialogsPort {
public:
    // Points each of the context's seven port pointers at this fake. Rig calls it before building
    // Commands.
    void attach(MainContext& ctx)
    {
        ctx.picker = this;
        ctx.profiles = this;
        ctx.sources = this;
        ctx.conversion = this;
        ctx.dvd = this;
        ctx.preview = this;
        ctx.dialogs = this;
    }

    // The log without the picker's closings, which nearly every press causes.
    QStringList calls() const
    {
        // Keeps the order of every other entry, so a test can compare the whole sequence of
        // commands a press reached.
        QStringList c;
        for (const QString& s : log)
            if (s != QLatin1String("ClosePicker"))
                c.append(s);
        return c;
    }

    // One entry per logged call, in call order, with the arguments formatted into the text, such
    // as "OpenPicker(7)".
    QStringList log;
    QString folderToChoose;  // what ChooseFolder hands back; empty: "Cancel"

    // The id comes from the state's applied profile; clickTable sets it to 7 and expects
    // "OpenPicker(7)".
    void OpenPicker(int id) override { log << QStringLiteral("OpenPicker(%1)").arg(id); }
    void ClosePicker() override { log << QStringLiteral("ClosePicker"); }
    // Ports a test does not check are empty bodies and leave nothing in the log.
    void RestoreButton(int) override {}
    // The picker always reports closed.
    bool PickerOpen() const override { return false; }
    void SelectProfile(int p) override { log << QStringLiteral("SelectProfile(%1)").arg(p); }
    void AddSourceFiles() override { log << QStringLiteral("AddSourceFiles"); }
    void AddSourceFolder() override { log << QStringLiteral("AddSourceFolder"); }
    void RemoveSelectedSources() override { log << QStringLiteral("RemoveSelectedSources"); }
    void ClearSources() override { log << QStringLiteral("ClearSources"); }
    void RefreshOutputSizes() override {}
    void AddPaths(const QStringList&) override {}
    void StartConversion() override { log << QStringLiteral("StartConversion"); }
    void StopConversion() override { log << QStringLiteral("StopConversion"); }
    void TogglePauseConversion() override { log << QStringLiteral("TogglePauseConversion"); }
    void Shutdown() override {}
    void OpenDvdFolder() override { log << QStringLiteral("OpenDvdFolder"); }
    void AddIfoFiles() override { log << QStringLiteral("AddIfoFiles"); }
    void ToggleTitleMode() override { log << QStringLiteral("ToggleTitleMode"); }
    void lvClick() override {}
    // QString::arg takes the bool as an integer, so the log reads "SetAllChecks(1)" or
    // "SetAllChecks(0)".
    void SetAllChecks(bool checked) override { log << QStringLiteral("SetAllChecks(%1)").arg(checked); }
    void OpenFolderAsDvd(const QString&) override {}
    // The IFO paths are joined with commas into a single entry.
    void OpenIfoFiles(const QStringList& files) override { log << QStringLiteral("OpenIfoFiles(%1)").arg(files.join(u',')); }
    void RowsRemoved(const QList<int>&) override {}
    QString PreviewReference(int) const override { return {}; }
    void PreviewFileRow() override { log << QStringLiteral("PreviewFileRow"); }
    void PreviewDvdRow() override { log << QStringLiteral("PreviewDvdRow"); }
    void TogglePause() override { log << QStringLiteral("TogglePause"); }
    void StopPreview() override { log << QStringLiteral("StopPreview"); }
    void PlayBarReleased() override { log << QStringLiteral("PlayBarReleased"); }
    // The caption is logged whatever happens. An empty folderToChoose returns no value, as a
    // cancelled dialog would, and any other value is handed back as the chosen folder.
    std::optional<QString> ChooseFolder(const QString& caption) override
    {
        log << QStringLiteral("ChooseFolder(%1)").arg(caption);
        if (folderToChoose.isEmpty())
            return std::nullopt;
        return folderToChoose;
    }
    void ShowFinishDialog() override { log << QStringLiteral("ShowFinishDialog"); }
    void ShowAbout() override { log << QStringLiteral("ShowAbout"); }
};
