#include "convert/ui/JobOutputFolder.h"

#include "convert/CommandBuilder.h"

#include <QLineEdit>

std::optional<QString> PrepareJobOutputFolder(MainContext& ctx, QString* error)
{
    const QString text = ctx.form.ed_output->text();
    const std::optional<QString> folder = command::PrepareOutputFolder(text, error);
    ctx.state.OutputFolder = folder ? *folder : text;
    if (text.isEmpty() && folder)
        ctx.form.ed_output->setText(*folder);
    return folder;
}

void ApplyTypedOutputFolder(MainContext& ctx)
{
    QLineEdit* box = ctx.form.ed_output;
    const QString text = box->text();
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
