// Test fixtures of the job list and the runner: a program directory whose register.dat is the
// scripted stand-in (tests/convert/StandInProgram.h), and a main window's controls on a plain
// widget with a context whose other subsystems are fakes.
#pragma once

#include "core/AppState.h"
#include "profiles/Catalogue.h"
#include "tests/convert/StandInProgram.h"
#include "tests/support/ScriptedPrompt.h"
#include "ui/base/MainContext.h"
#include "ui/base/MainForm.h"

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

namespace standin {

struct FakeDialogs : DialogsPort {
    QString folder;  // what the folder dialog answers; empty: "Cancel"
    QStringList captions;
    std::optional<QString> ChooseFolder(const QString& caption) override
    {
        captions.append(caption);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    }
    void ShowFinishDialog() override {}
    void ShowAbout() override {}
};

struct FakeDvd : DvdPort {
    QList<QList<int>> removed;
    QStringList openedFolders;
    QStringList openedIfoFiles;
    void OpenDvdFolder() override {}
    void AddIfoFiles() override {}
    void ToggleTitleMode() override {}
    void lvClick() override {}
    void SetAllChecks(bool) override {}
    void OpenFolderAsDvd(const QString& folder) override { openedFolders.append(folder); }
    void OpenIfoFiles(const QStringList& files) override { openedIfoFiles.append(files); }
    void RowsRemoved(const QList<int>& rows) override { removed.append(rows); }
    QString PreviewReference(int) const override { return QString(); }
};

// The main window's controls and context, without the skin and the real subsystems.
class Window {
public:
    explicit Window(const QString& programDir, const QString& exeFileName = QStringLiteral("Video Converter"))
    {
        form = buildMainForm(&widget);
        ctx = std::make_unique<MainContext>(MainContext{state, form, prompt, programDir});
        state.ExeFileName = exeFileName;
        state.CurrentJob.EncoderPath = programDir + QStringLiteral("register.dat");
        state.CurrentJob.WorkDir = programDir;
        ctx->dialogs = &dialogs;
        ctx->dvd = &dvd;
    }

    // Applies a profile the way profile selection leaves the boxes.
    void useProfile(int id, const QStringList& sizes, int sizeIndex, int videoIndex = 2, int audioIndex = 2,
                    const QString& args = QString(), const std::array<QString, 5>& levels = {})
    {
        state.ProfileId = id;
        state.ProfileDisplayName = catalogue::DisplayName(id);
        state.VideoBitrateLevels = levels;
        state.ProfileArgs = args;
        form.cb_size->clear();
        form.cb_size->addItems(sizes);
        form.cb_size->setCurrentIndex(sizeIndex);
        form.cb_videobitrate->setCurrentIndex(videoIndex);
        form.cb_audiobitrate->setCurrentIndex(audioIndex);
    }

    // A row as the job list holds it, without probing.
    void addRow(const Toriginalinfo& info, const QString& caption)
    {
        form.lv->addTopLevelItem(new QTreeWidgetItem(
            QStringList{caption, info.FrameSize, info.DurationText, QString(), QStringLiteral("Status")}));
        state.SourceInfos.resize(form.lv->topLevelItemCount());
        state.SourceInfos.last() = info;
    }

    int rows() const { return form.lv->topLevelItemCount(); }
    QString text(int row, int column) const { return form.lv->topLevelItem(row)->text(column); }
    QString status(int row) const { return text(row, lvcol::Status); }
    QString tooltip(int row) const { return form.lv->topLevelItem(row)->toolTip(lvcol::Status); }

    QWidget widget;
    AppState state;
    MainForm form;
    ScriptedPrompt prompt;
    FakeDialogs dialogs;
    FakeDvd dvd;
    std::unique_ptr<MainContext> ctx;
};

} // namespace standin
