// What the window hands the conversion engine and the size estimates: the applied profile as
// profile selection left it in AppState, the option boxes' choices, and the output folder of the
// job about to start (read from ed_output, prepared on disk, kept in AppState::OutputFolder and
// shown in ed_output when it was empty). A folder typed into ed_output follows the same rule
// when the edit ends.
#pragma once

#include "convert/Job.h"
#include "ui/base/MainContext.h"

#include <QString>

#include <optional>

// The profile applied now (ProfileId, its extension, VideoBitrateLevels, its argument line).
convert::AppliedProfile AppliedProfileOf(const MainContext& ctx);

// The quality arithmetic's inputs for the current choices of the window.
quality::Inputs CurrentQualityInputs(const MainContext& ctx);

// The prepared folder (existing, with a trailing "/"); nullopt and `error` when it cannot be
// created or written, OutputFolder then keeping the text as typed.
std::optional<QString> PrepareJobOutputFolder(MainContext& ctx, QString* error);

// The user ended an edit of ed_output (Enter, or the box lost focus): the typed folder becomes
// OutputFolder, prepared as a job would prepare it, and the box shows it; a folder that cannot
// be used puts the box back to OutputFolder and one message says why.
void ApplyTypedOutputFolder(MainContext& ctx);

// Everything the next job is built from, read from the window now; nullopt and `whyNot` when
// the output folder cannot be prepared.
std::optional<convert::JobSettings> CurrentJobSettings(MainContext& ctx, QString* whyNot);
