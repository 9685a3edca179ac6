/*
 * Builds Qt style sheets from fixed sections that hold @-named placeholders, and gives them to the
 * main form's controls. styleSheet joins the sections a kind of control needs, then resolve swaps
 * each colour name for the theme's colour and @Dir for the program folder. styleControls asks for
 * one sheet per kind and sets it on the combo boxes, the list, the output edit and the progress
 * bar. A new rule takes effect only for the kinds whose switch case lists its section.
 */
#include "ui/DeepBlue.h"

#include "face/Theme.h"
#include "ui/base/MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

namespace deepblue {

namespace {

// The sheet in sections, so that each control gets only the rules of its kind.
const char* const kCombo = R"(
QComboBox { combobox-popup: 0;
  color: @Text; border: 1px solid @Border; border-radius: 3px; padding: 0px 4px 0px 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @PanelLight, stop:1 @Panel);
}
QComboBox:hover { border-color: @Accent; }
QComboBox:focus { border: 2px solid @Accent; padding: 0px 3px 0px 5px; }
QComboBox:on { background: @AccentDark; }
QComboBox:disabled { color: @Disabled; border-color: @Panel; }
QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: center right; width: 18px;
  border-left: 1px solid @Border; }
QComboBox::down-arrow { image: url(@Dir/skin/arrow_down.png); width: 9px; height: 6px; }
QComboBox::down-arrow:disabled { image: url(@Dir/skin/arrow_down_disabled.png); }
QComboBox QAbstractItemView { background: @Panel; color: @Text; border: 1px solid @Border; outline: 0px;
  selection-background-color: @AccentDark; selection-color: @Text; }
QComboBox QAbstractItemView::item { min-height: 20px; }
)";
// Items are 21 px high, and a separator is 1 px plus 2 px of margin above and below, 5 px in all.
// These are the values of MenuItemHeight and MenuSeparatorHeight in DeepBlue.h, so a change here
// must change those too.
const char* const kMenu = R"(
QMenu { background: @Panel; color: @Text; border: 1px solid @Border; padding: 2px 0px; }
QMenu::item { height: 21px; padding: 0px 28px 0px 22px; margin: 0px; border: 0px; }
QMenu::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @Accent, stop:1 @AccentDark); }
QMenu::item:disabled { color: @Disabled; }
QMenu::separator { height: 1px; background: @Border; margin: 2px 8px; }
)";
// The focused border is 1 px wider and the padding 1 px narrower on each side, so the text does
// not move when focus changes.
const char* const kEdit = R"(
QLineEdit { color: @Text; background: @Well; border: 1px solid @Border; border-radius: 2px; padding: 0px 4px;
  selection-background-color: @AccentDark; }
QLineEdit:focus { border: 2px solid @Accent; padding: 0px 3px; }
)";
// The check boxes on the list's rows are drawn from pictures under @Dir/skin, one for each
// checked, hover and disabled state.
const char* const kTree = R"(
QTreeView { color: @Text; background: @Well; alternate-background-color: @WellAlt; border: 1px solid @Border;
  selection-background-color: @AccentDark; selection-color: @Text; outline: 0px; }
QTreeView:focus { border-color: @Accent; }
QTreeView::item { height: 18px; }
QTreeView::item:hover { background: @Panel; }
QTreeView::item:selected { background: @AccentDark; }
QTreeView::indicator { width: 15px; height: 15px; }
QTreeView::indicator:unchecked { image: url(@Dir/skin/check_off.png); }
QTreeView::indicator:unchecked:hover { image: url(@Dir/skin/check_off_hover.png); }
QTreeView::indicator:unchecked:disabled { image: url(@Dir/skin/check_off_disabled.png); }
QTreeView::indicator:checked { image: url(@Dir/skin/check_on.png); }
QTreeView::indicator:checked:hover { image: url(@Dir/skin/check_on_hover.png); }
QTreeView::indicator:checked:disabled { image: url(@Dir/skin/check_on_disabled.png); }
QHeaderView::section { color: @Text; padding: 2px 6px; border: 0px; border-right: 1px solid @Border;
  border-bottom: 1px solid @Border;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @PanelLight, stop:1 @Panel); }
)";
// The paused look is chosen by a dynamic property, and Qt reads property selectors when a widget
// is polished. The bar takes the look only once paused is set and its style is polished again.
const char* const kProgress = R"(
QProgressBar { background: @Well; border: 1px solid @Border; border-radius: 3px; color: @Text; text-align: center;
  font-size: 11px; }
QProgressBar::chunk { border-radius: 2px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @Accent, stop:1 @AccentDark); }
QProgressBar[paused="true"] { color: @Warm; }
QProgressBar[paused="true"]::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @Disabled, stop:1 @PanelLight); }
)";
// The arrow buttons are sized to zero, so each bar is only a track and a handle of at least 20 px.
const char* const kScroll = R"(
QScrollBar:vertical { background: @Well; width: 12px; margin: 0px; }
QScrollBar:horizontal { background: @Well; height: 12px; margin: 0px; }
QScrollBar::handle { background: @PanelLight; border: 1px solid @Border; border-radius: 4px; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::handle:hover { background: @Border; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";
// Only the Dialog kind includes this section; its radio pictures come from @Dir/skin like the
// others.
const char* const kDialog = R"(
QDialog, QMessageBox { background: @Background; }
QDialog QLabel, QMessageBox QLabel { color: @Text; }
QGroupBox { color: @Text; border: 1px solid @Border; border-radius: 4px; margin-top: 9px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0px 4px; }
QRadioButton { color: @Text; spacing: 6px; }
QRadioButton::indicator { width: 15px; height: 15px; }
QRadioButton::indicator:unchecked { image: url(@Dir/skin/radio_off.png); }
QRadioButton::indicator:unchecked:hover { image: url(@Dir/skin/radio_off_hover.png); }
QRadioButton::indicator:unchecked:disabled { image: url(@Dir/skin/radio_off_disabled.png); }
QRadioButton::indicator:checked { image: url(@Dir/skin/radio_on.png); }
QRadioButton::indicator:checked:hover { image: url(@Dir/skin/radio_on_hover.png); }
QRadioButton::indicator:checked:disabled { image: url(@Dir/skin/radio_on_disabled.png); }
QRadioButton:focus { color: @Accent; }
QPushButton { color: @Text; border: 1px solid @Border; border-radius: 3px; padding: 2px 6px; min-height: 19px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @PanelLight, stop:1 @Panel); }
QPushButton:hover { border-color: @Accent; }
QPushButton:default { border-color: @Accent; }
QPushButton:focus { border: 2px solid @Accent; padding: 1px 5px; }
QPushButton:pressed { background: @AccentDark; }
QListView { color: @Text; background: @Well; border: 1px solid @Border; border-radius: 2px; outline: 0px;
  selection-background-color: @AccentDark; selection-color: @Text; }
QListView:focus { border: 2px solid @Accent; }
QToolButton { color: @Text; border: 1px solid @Border; border-radius: 3px; padding: 1px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @PanelLight, stop:1 @Panel); }
QToolButton:hover { border-color: @Accent; }
QToolButton:focus { border: 2px solid @Accent; padding: 0px; }
QToolButton:checked, QToolButton:pressed { background: @AccentDark; }
QToolButton:disabled { color: @Disabled; border-color: @Panel; }
QSplitter::handle { background: @Background; }
)";
const char* const kTooltip = R"(
QToolTip { color: @Text; background: @Panel; border: 1px solid @Border; }
)";

// Takes the sheet by value and returns the changed copy, so the section constants stay untouched.
QString resolve(QString sheet, const QString& programDir)
{
    // This is plain text replacement, so order matters: each name that begins another (@PanelLight
    // and @Panel, @AccentDark and @Accent, @TextDim and @Text, @WellAlt and @Well) is listed
    // longer first. If @Panel were replaced first, "@PanelLight" would become the panel colour
    // followed by "Light".
    const std::pair<const char*, QColor> colours[] = {
        {"@PanelLight", theme::PanelLight}, {"@Panel", theme::Panel}, {"@Background", theme::Background},
        {"@Border", theme::Border}, {"@AccentDark", theme::AccentDark}, {"@Accent", theme::Accent},
        {"@TextDim", theme::TextDim}, {"@Text", theme::Text}, {"@Disabled", theme::Disabled},
        {"@WellAlt", theme::WellAlt}, {"@Well", theme::Well}, {"@Warm", theme::Warm},
    };
    for (const auto& [name, colour] : colours)
        sheet.replace(QLatin1String(name), colour.name());
    // The sheet writes "@Dir/skin/...", so one trailing slash is dropped. A programDir of
    // "/opt/app/" gives "/opt/app/skin/arrow_down.png" rather than a doubled slash.
    QString dir = programDir;
    if (dir.endsWith(u'/'))
        dir.chop(1);
    sheet.replace(QLatin1String("@Dir"), dir);
    return sheet;
}

} // namespace

QString styleSheet(const QString& programDir, Kind kind)
{
    QString sheet;
    // add appends each listed section's text to sheet in the order given.
    auto add = [&](std::initializer_list<const char*> sections) {
        for (const char* section : sections)
            sheet += QLatin1String(section);
    };
    // Each kind takes only the sections for its own widgets and the pop-ups they open: scroll bars
    // for the combo's drop-down and the tree, and the tooltip rule where a tooltip can appear.
    // Dialog takes every section because its controls can be of any kind.
    switch (kind) {
    case Kind::OptionBox: add({kCombo, kScroll, kTooltip}); break;
    case Kind::List: add({kTree, kScroll, kTooltip}); break;
    case Kind::Edit: add({kEdit, kMenu, kTooltip}); break;  // with its own context menu
    case Kind::Progress: add({kProgress}); break;
    case Kind::Menu: add({kMenu}); break;
    case Kind::Dialog: add({kCombo, kMenu, kEdit, kTree, kProgress, kScroll, kDialog, kTooltip}); break;
    }
    // Each call resolves the sheet anew, so callers that style many widgets of one kind reuse the
    // result.
    return resolve(sheet, programDir);
}

void styleControls(const MainForm& form, const QString& programDir)
{
    // Built once and shared by the six option boxes, instead of resolving the same sheet six
    // times.
    const QString boxes = styleSheet(programDir, Kind::OptionBox);
    for (QComboBox* box : {form.cb_size, form.cb_videobitrate, form.cb_audiobitrate, form.cb_channel, form.cb_audio, form.cb_subtitle})
        box->setStyleSheet(boxes);
    // The list, output edit and progress bar each take the sheet of their own kind.
    form.lv->setStyleSheet(styleSheet(programDir, Kind::List));
    form.ed_output->setStyleSheet(styleSheet(programDir, Kind::Edit));
    form.ProgressBar1->setStyleSheet(styleSheet(programDir, Kind::Progress));
}

} // namespace deepblue
