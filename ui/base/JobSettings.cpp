/*
 * Gathers what a job needs from the window and the shared state: the applied profile, a snapshot
 * of the option boxes and a prepared output folder. CurrentJobSettings prepares the folder first
 * and builds nothing when that fails. ApplyTypedOutputFolder runs the same preparation when the
 * user finishes editing the box.
 */
#include "ui/base/JobSettings.h"

#include "convert/CommandBuilder.h"
#include "profiles/Catalogue.h"

#include <QLineEdit>

convert::AppliedProfile AppliedProfileOf(const MainContext& ctx)
{
    convert::AppliedProfile p;
    p.number = ctx.state.ProfileId;
    // The extension comes from the profile's display name, not from its id.
    p.extension = catalogue::OutputExtension(ctx.state.ProfileDisplayName);
    p.bitrateLevels = ctx.state.VideoBitrateLevels;
    p.argumentLine = ctx.state.ProfileArgs;
    return p;
}

quality::Inputs CurrentQualityInputs(const MainContext& ctx)
{
    return convert::QualityInputs(AppliedProfileOf(ctx), snapshotOptionBoxes(ctx.form), ctx.isDvdEdition());
}

std::optional<QString> PrepareJobOutputFolder(MainContext& ctx, QString* error)
{
    const QString text = ctx.form.ed_output->text();
    const std::optional<QString> folder = command::PrepareOutputFolder(text, error);
    // OutputFolder takes even a failed folder's raw text, so a later ApplyTypedOutputFolder with
    // that same text does nothing.
    ctx.state.OutputFolder = folder ? *folder : text;
    if (text.isEmpty() && folder)
        ctx.form.ed_output->setText(*folder);
    return folder;
}

void ApplyTypedOutputFolder(MainContext& ctx)
{
    QLineEdit* box = ctx.form.ed_output;
    const QString text = box->text();
    // Text that already equals OutputFolder needs nothing, which also keeps the edit that ends
    // when the message takes focus from applying the folder twice.
    if (text == ctx.state.OutputFolder)
        return;
    QString error;
    const std::optional<QString> folder = command::PrepareOutputFolder(text, &error);
    // The box is put right before any message: the message takes the focus, and the edit that
    // ends then must find nothing left to apply.
    box->setText(folder ? *folder : ctx.state.OutputFolder);
    if (!folder) {
        ctx.prompt.error(error);
        return;
    }
    ctx.state.OutputFolder = *folder;
}

std::optional<convert::JobSettings> CurrentJobSettings(MainContext& ctx, QString* whyNot)
{
    // The folder is prepared, and may be created, before anything else is read; on failure whyNot
    // holds the reason.
    const std::optional<QString> folder = PrepareJobOutputFolder(ctx, whyNot);
    if (!folder)
        return std::nullopt;
    convert::JobSettings s;
    s.profile = AppliedProfileOf(ctx);
    s.boxes = snapshotOptionBoxes(ctx.form);
    s.dvdEdition = ctx.isDvdEdition();
    s.outputFolder = *folder;
    s.encoderPath = ctx.state.CurrentJob.EncoderPath;
    s.workDir = ctx.state.CurrentJob.WorkDir;
    return s;
}
