// The output folder of the job about to start, shared by file and DVD jobs: read from ed_output,
// prepared on disk, kept in AppState::OutputFolder and shown in ed_output when it was empty.
// A folder typed into ed_output follows the same rule when the edit ends.
#pragma once

#include "ui/base/MainContext.h"

#include <QString>

#include <optional>

// The prepared folder (existing, with a trailing "/"); nullopt and `error` when it cannot be
// created or written, OutputFolder then keeping the text as typed.
std::optional<QString> PrepareJobOutputFolder(MainContext& ctx, QString* error);

// The user ended an edit of ed_output (Enter, or the box lost focus): the typed folder becomes
// OutputFolder, prepared as a job would prepare it, and the box shows it; a folder that cannot
// be used puts the box back to OutputFolder and one message says why.
void ApplyTypedOutputFolder(MainContext& ctx);
