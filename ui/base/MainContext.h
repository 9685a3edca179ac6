// What every controller of the main window works on: the shared state, the controls, the
// services, the skin's display objects, the other subsystems' ports and the rows of a batch.
#pragma once

#include "convert/Job.h"
#include "core/AppState.h"
#include "core/Edition.h"
#include "platform/Prompt.h"
#include "ui/base/MainForm.h"
#include "ui/base/Ports.h"
#include "ui/base/SkinObject.h"

#include <initializer_list>

struct MainContext {
    AppState& state;
    MainForm& form;
    Prompt& prompt;
    QString programDir;  // with a trailing "/"
    // The look of dialogs and message boxes (the window's style sheet for them); empty where
    // the window is styled as a whole (test rigs).
    QString dialogStyleSheet;

    // Skin display objects; null when the skin lacks them (updates are then skipped).
    SkinObject* ProfilesTextObject = nullptr;
    SkinObject* PlayTimeObject = nullptr;
    SkinObject* HintObject = nullptr;
    SkinObject* PlayBarObject = nullptr;
    SkinObject* PauseObject = nullptr;  // "pauseconverter": reads "Resume" while a batch is paused

    PickerPort* picker = nullptr;
    ProfilesPort* profiles = nullptr;
    SourcesPort* sources = nullptr;
    ConversionPort* conversion = nullptr;
    DvdPort* dvd = nullptr;
    PreviewPort* preview = nullptr;
    DialogsPort* dialogs = nullptr;
    HintPort* hints = nullptr;
    CutterPort* cutter = nullptr;

    // The rows the conversion engine takes its jobs from: the file list, and in the DVD editions
    // the DVD list.
    convert::JobSource* fileRows = nullptr;
    convert::JobSource* dvdRows = nullptr;

    bool isDvdEdition() const { return edition::IsDvdEdition(state.ExeFileName); }
    bool isVemraBrand() const { return edition::IsVemraBrand(state.ExeFileName); }
};

// The busy flags a command tests before it acts, each command in its own order.
enum class Busy { Converting, Playing };

// True, after one warning ("Please first stop convert!" or "Please first stop play!"), when a
// flag of `order` is set, tested in that order; the command then changes nothing.
inline bool RefusedWhileBusy(MainContext& ctx, std::initializer_list<Busy> order)
{
    for (Busy b : order) {
        if (b == Busy::Converting ? ctx.state.IsConverting : ctx.state.IsPlaying) {
            ctx.prompt.warn(b == Busy::Converting ? refusal::StopConvert : refusal::StopPlay);
            return true;
        }
    }
    return false;
}
