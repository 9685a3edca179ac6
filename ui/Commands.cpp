/*
 * Routes every named command of the window (skin clicks, popup-menu items and keyboard shortcuts)
 * through one table that pairs each name with its guards and the member to call. run finds the row
 * and checks its guards in the listed order. It calls the action only when all of them pass, and
 * it stops at the first failure, which may show a warning. The constructor builds the popup menus
 * once and keeps them in menus_ in the order of menus::Popups, which popup relies on by index. The
 * hint line shows either a fixed hint text or, for index 0, the held status or the welcome text.
 */
#include "ui/Commands.h"

#include "face/Hints.h"
#include "platform/ProgramPaths.h"
#include "platform/Shell.h"
#include "ui/DeepBlue.h"
#include "ui/Menus.h"
#include "ui/skin/SkinHost.h"
#include "ui/WebLinks.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTreeWidget>

namespace {

const QString ChangeTitleMode = QStringLiteral("Please change title mode!");

} // namespace

// The rows are built once, on the first call, as a function-local static. Guard order matters
// because only the first failing guard warns. For "chapter", Playing is checked before Converting,
// so with both a preview and a batch going, the user is told to stop the preview.
const std::vector<Commands::Row>& Commands::table()
{
    using G = Guard;
    static const std::vector<Row> rows = {
        {"profiles", {G::Converting}, &Commands::openPicker},
        {"openfiles", {G::Converting}, &Commands::addFiles},
        {"chapter", {G::Playing, G::Converting}, &Commands::toggleTitleMode},
        {"ifoopen", {G::Converting, G::Playing}, &Commands::addIfo},
        {"dvdopen", {G::Converting, G::Playing}, &Commands::openDvd},
        {"openfolder", {G::Converting}, &Commands::addFolder},
        {"converter", {G::Playing, G::Converting, G::ListEmpty}, &Commands::convert},
        {"remove", {G::Playing, G::Converting}, &Commands::remove},
        {"clear", {G::Playing, G::Converting}, &Commands::clear},
        {"stopconverter", {G::OnlyConverting}, &Commands::stopConversion},
        {"pauseconverter", {G::OnlyConverting}, &Commands::pauseConversion},
        {"browse", {}, &Commands::browse},
        {"open", {}, &Commands::openOutputFolder},
        {"help", {}, &Commands::popHelp},
        {"file", {}, &Commands::popFile},
        {"dvdfile", {}, &Commands::popDvd},
        {"play", {G::NoSelectedRow, G::Converting}, &Commands::play},
        {"stopplay", {}, &Commands::stopPlay},
        {"pause", {G::OnlyPlaying}, &Commands::pause},
        {"settings", {}, &Commands::settings},
        {"cutter", {G::Playing, G::Converting, G::ChapterMode}, &Commands::cutter},
        // Reached from the popup menus only.
        {"exit", {}, &Commands::exit},
        {"selectall", {}, &Commands::selectAll},
        {"unselectall", {}, &Commands::unselectAll},
        {"website", {}, &Commands::website},
        {"support", {}, &Commands::support},
        {"about", {}, &Commands::about},
    };
    return rows;
}

Commands::Commands(MainContext& ctx, SkinHost& skin) : ctx_(ctx), skin_(skin)
{
    connect(&skin_, &SkinHost::clicked, this, &Commands::click);
    // The button and position arguments are dropped; only the object's name is used.
    connect(&skin_, &SkinHost::mouseDown, this, [this](const QString& n, Qt::MouseButton, int, int) { mouseDown(n); });
    connect(&skin_, &SkinHost::mouseUp, this, [this](const QString& n, Qt::MouseButton, int, int) { mouseUp(n); });
    connect(&skin_, &SkinHost::mouseMoved, this, [this](const QString& n, int, int) { mouseMove(n); });

    const QString menuSheet = deepblue::styleSheet(ctx_.programDir, deepblue::Kind::Menu);
    for (const menus::Popup& p : menus::Popups) {
        QMenu* m = menus::build(p, ctx_.form.window);
        m->setStyleSheet(menuSheet);
        // A menu item's data holds the command name, so a menu choice takes the same guarded path
        // as a click.
        connect(m, &QMenu::triggered, this, [this](QAction* a) { run(a->data().toString()); });
        // The pause item reads "Resume" while a batch is paused, as the button does.
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            for (QAction* a : m->actions())
                if (a->data().toString() == QLatin1String("pauseconverter"))
                    a->setText(ctx_.state.ConversionPaused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        });
        // menus_[i] is the menu for menus::Popups[i]; popup indexes by this order, so no menu may
        // be skipped or reordered here.
        menus_.push_back(m);
    }

    for (const menus::Shortcut& k : menus::Shortcuts) {
        // The keypad's Enter acts as Return.
        for (const QKeySequence& keys : menus::KeysOf(k)) {
            auto* shortcut = new QShortcut(keys, ctx_.form.window);
            // The edition is read at each press, so a shortcut runs whichever of its two commands
            // matches the edition at that moment.
            connect(shortcut, &QShortcut::activated, this, [this, k] {
                run(QLatin1String(ctx_.isDvdEdition() ? k.dvdCommand : k.fileCommand));
            });
        }
    }

    // A press on the list, the output box or the preview panel closes the picker.
    for (QObject* o : {static_cast<QObject*>(ctx_.form.lv), static_cast<QObject*>(ctx_.form.lv->viewport()),
                       static_cast<QObject*>(ctx_.form.ed_output), static_cast<QObject*>(ctx_.form.pl_play)})
        o->installEventFilter(this);
}

Commands::~Commands() = default;

bool Commands::eventFilter(QObject* watched, QEvent* event)
{
    // The base filter returns false, so the press still reaches the widget after the picker
    // closes.
    if (event->type() == QEvent::MouseButtonPress)
        ctx_.picker->ClosePicker();
    return QObject::eventFilter(watched, event);
}

bool Commands::run(const QString& name)
{
    // Returns true for any known name, even when a guard refused it, and false only for a name not
    // in the table; a duplicated name would run only its first row.
    for (const Row& row : table())
        if (name == QLatin1String(row.name)) {
            if (passes(row.guards))
                (this->*row.action)();
            return true;
        }
    return false;
}

bool Commands::passes(const std::vector<Guard>& guards)
{
    const AppState& s = ctx_.state;
    // The first failing guard ends the check, so at most one warning is shown per command.
    for (Guard g : guards) {
        switch (g) {
        case Guard::Converting:
            if (s.IsConverting) {
                ctx_.prompt.warn(refusal::StopConvert);
                return false;
            }
            break;
        case Guard::Playing:
            if (s.IsPlaying) {
                ctx_.prompt.warn(refusal::StopPlay);
                return false;
            }
            break;
        case Guard::ChapterMode:
            // Passes only while TitleMode is set; otherwise the user is asked to change title
            // mode.
            if (!s.TitleMode) {
                ctx_.prompt.warn(ChangeTitleMode);
                return false;
            }
            break;
        // ListEmpty, NoSelectedRow, OnlyConverting and OnlyPlaying refuse silently, without a
        // warning.
        case Guard::ListEmpty:
            if (ctx_.form.lv->topLevelItemCount() == 0)
                return false;
            break;
        case Guard::NoSelectedRow:
            if (firstSelectedRow(ctx_.form) < 0)
                return false;
            break;
        case Guard::OnlyConverting:
            if (!s.IsConverting)
                return false;
            break;
        case Guard::OnlyPlaying:
            if (!s.IsPlaying)
                return false;
            break;
        }
    }
    return true;
}

void Commands::click(const QString& objectName)
{
    run(objectName);
}

void Commands::mouseDown(const QString& objectName)
{
    // Any press on the skin closes the picker first, whatever was pressed.
    ctx_.picker->ClosePicker();
    const AppState& s = ctx_.state;
    // The play bar can be dragged only in the file edition, during a preview and while not
    // converting; mouseUp tests the same conditions.
    if (!s.IsConverting && !ctx_.isDvdEdition() && objectName == QLatin1String("play_bar") && s.IsPlaying) {
        ctx_.state.PlayBarDragging = true;
        skin_.trackSlider();
    }
}

void Commands::mouseUp(const QString& objectName)
{
    const AppState& s = ctx_.state;
    // PlayBarDragging is not checked here, so the release reaches the preview whenever these
    // conditions hold.
    if (!s.IsConverting && !ctx_.isDvdEdition() && objectName == QLatin1String("play_bar") && s.IsPlaying)
        ctx_.preview->PlayBarReleased();
}

void Commands::mouseMove(const QString& objectName)
{
    SetHint(hints::indexFor(objectName));
}

void Commands::SetHint(int index)
{
    // A missing hint object or an index outside hints::Texts leaves the current hint as it is.
    if (!ctx_.HintObject || index < 0 || index >= int(hints::Texts.size()))
        return;
    // Index 0 is the status slot: the text set by ShowStatus, or, while no status is held, the
    // welcome text built from the program's base name.
    const QString text = index != 0          ? QString(QLatin1String(hints::Texts[index]))
                         : status_.isEmpty() ? hints::welcomeText(paths::exeBaseName(ctx_.state.ExeFileName))
                                             : status_;
    ctx_.HintObject->setText(text);
    ctx_.HintObject->redraw();
}

void Commands::ShowStatus(const QString& text)
{
    // The status is kept so that a later move onto an object with hint 0 shows it again.
    status_ = text;
    SetHint(0);
}

QMenu* Commands::menu(const QString& menuName) const
{
    for (QMenu* m : menus_)
        if (m->objectName() == menuName)
            return m;
    return nullptr;
}

void Commands::popup(const char* objectName)
{
    // Every popup whose object matches is shown; menus_[i] pairs with Popups[i] as built in the
    // constructor.
    for (std::size_t i = 0; i < menus::Popups.size(); ++i) {
        const menus::Popup& p = menus::Popups[i];
        if (QLatin1String(p.object) != QLatin1String(objectName))
            continue;
        // Under the tab as the skin draws it (a skin without the tab: at the face's corner).
        const QPoint drop = menus::dropPoint(skin_.objectRect(QLatin1String(p.object)));
        menus_[i]->popup(skin_.mapToGlobal(drop));
    }
}

void Commands::openPicker() { ctx_.picker->OpenPicker(ctx_.state.AppliedProfileId); }
void Commands::addFiles() { ctx_.sources->AddSourceFiles(); }
void Commands::addFolder() { ctx_.sources->AddSourceFolder(); }
void Commands::toggleTitleMode() { ctx_.dvd->ToggleTitleMode(); }
void Commands::addIfo() { ctx_.dvd->AddIfoFiles(); }
void Commands::openDvd() { ctx_.dvd->OpenDvdFolder(); }
void Commands::convert() { ctx_.conversion->StartConversion(); }
void Commands::remove() { ctx_.sources->RemoveSelectedSources(); }
void Commands::clear() { ctx_.sources->ClearSources(); }
void Commands::stopConversion() { ctx_.conversion->StopConversion(); }
void Commands::pauseConversion() { ctx_.conversion->TogglePauseConversion(); }

void Commands::browse()
{
    ctx_.dialogs->ChooseFolder(QStringLiteral("Output Directory"));
    // ChooseFolder reports through ChosenFolder; when it is empty, the output folder and its box
    // stay unchanged.
    if (ctx_.state.ChosenFolder.isEmpty())
        return;
    ctx_.state.OutputFolder = ctx_.state.ChosenFolder;
    ctx_.form.ed_output->setText(ctx_.state.OutputFolder);
}

void Commands::openOutputFolder() { shell::openFolder(ctx_.state.OutputFolder); }
void Commands::popHelp() { popup("help"); }
void Commands::popFile() { popup("file"); }
void Commands::popDvd() { popup("dvdfile"); }

void Commands::play()
{
    if (ctx_.isDvdEdition())
        ctx_.preview->PreviewDvdRow();
    else
        ctx_.preview->PreviewFileRow();
}

void Commands::stopPlay() { ctx_.preview->StopPreview(); }
void Commands::pause() { ctx_.preview->TogglePause(); }
void Commands::settings() { ctx_.dialogs->ShowFinishDialog(); }
void Commands::cutter()
{
    // The refusals have passed: the selected row's cut mode opens (nothing without a row).
    const int row = firstSelectedRow(ctx_.form);
    // ctx_.cutter may be null, and cutter's row has no NoSelectedRow guard, so a missing selection
    // is checked here.
    if (row >= 0 && ctx_.cutter)
        ctx_.cutter->OpenCutter(row);
}
void Commands::exit() { ctx_.form.window->close(); }
void Commands::selectAll() { ctx_.dvd->SetAllChecks(true); }
void Commands::unselectAll() { ctx_.dvd->SetAllChecks(false); }
void Commands::website() { shell::openUrl(web::BrandSiteUrl(ctx_.state.ExeFileName)); }
void Commands::support() { shell::openUrl(web::SupportUrl(ctx_.state.ExeFileName)); }
void Commands::about() { ctx_.dialogs->ShowAbout(); }
