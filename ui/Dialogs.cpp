/*
 * Builds the three modal dialogs in code and shows them for the main window through the
 * DialogsPort methods. Dialogs creates Tfm_dir, Tfm_set and Tfm_about once, parented to the main
 * window; each call gives its dialog a style sheet on first use through styled, then runs it with
 * exec. The dialogs size and place themselves in showEvent, after the sheet is set, because widths
 * from size hints depend on the style. Results reach the caller through AppState or through
 * Tfm_dir's chosen folder.
 */
#include "ui/Dialogs.h"

#include "ui/base/Pictures.h"

#include "platform/ProgramPaths.h"
#include "platform/Shell.h"
#include "ui/base/NamedWidget.h"
#include "ui/WebLinks.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace {

// Every dialog button starts at 75 by 25 px at the given spot; widenToFit may grow it later.
QPushButton* button(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* b = makeNamed<QPushButton>(parent, name, x, y, 75, 25);
    b->setText(QLatin1String(text));
    return b;
}

// Grows a control whose text would be clipped in the style it is shown in.
void widenToFit(QWidget* w)
{
    // Polishing first applies the style sheet, so sizeHint measures the text in the font and
    // padding the widget will be shown with. Only the width grows, and it never shrinks.
    w->ensurePolished();
    if (w->width() < w->sizeHint().width())
        w->resize(w->sizeHint().width(), w->height());
}

void centreOn(QWidget* dialog, const QWidget* owner)
{
    // Matches the centres of the two rectangles. With no owner, the dialog stays where the window
    // system puts it.
    if (owner)
        dialog->move(owner->geometry().center() - dialog->rect().center());
}

} // namespace

// ---- Tfm_dir ----

Tfm_dir::Tfm_dir(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Tfm_dir"));
    setWindowTitle(QStringLiteral("Output Directory"));
    setFixedSize(287, 248);

    model = new QFileSystemModel(this);
    // Only folders and drives are listed, without the . and .. entries, so every row that can be
    // selected is a folder.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setOption(QFileSystemModel::DontWatchForChanges);
    model->setReadOnly(true);
    // The tree is read when the dialog is first shown: reading it (and its icons) at start
    // would cost every start for a dialog most runs never open.

    ShellTreeView1 = makeNamed<QTreeView>(this, "ShellTreeView1", 14, 13, 259, 192);
    ShellTreeView1->setModel(model);
    ShellTreeView1->setHeaderHidden(true);
    // Every column after the first is hidden, leaving a plain tree of names.
    for (int c = 1; c < model->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btn_ok = button(this, "btn_ok", "Ok", 36, 216);
    btn_cancel = button(this, "btn_cancel", "Cancel", 172, 216);
    btn_ok->setDefault(true);
    // Ok goes through btn_okClick rather than straight to accept, so an empty selection cannot
    // close the dialog.
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_dir::btn_okClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfm_dir::reject);
}

void Tfm_dir::showEvent(QShowEvent* event)
{
    centreOn(this, parentWidget());
    // The root path is set on the first show only. Until then the model's root path is empty or
    // ".", and later shows skip this step.
    if (model->rootPath().isEmpty() || model->rootPath() == QLatin1String("."))
        model->setRootPath(QDir::rootPath());
    // Open at the output folder, chosen, when it exists; else on the user's home folder
    // without choosing it.
    if (!state_.OutputFolder.isEmpty() && QFileInfo(state_.OutputFolder).isDir()) {
        selectFolder(QDir::cleanPath(state_.OutputFolder));
    } else if (!ShellTreeView1->selectionModel()->hasSelection()) {
        // The loop starts at home itself, so home and each of its ancestors are expanded, which
        // shows home's subfolders too.
        QModelIndex home = model->index(QDir::homePath());
        for (QModelIndex i = home; i.isValid(); i = i.parent())
            ShellTreeView1->expand(i);
        ShellTreeView1->scrollTo(home);
    }
    QDialog::showEvent(event);
}

void Tfm_dir::selectFolder(const QString& path)
{
    const QModelIndex index = model->index(path);
    // Starts at the parent: the folder's ancestors open so that it can be seen, while the folder
    // itself stays collapsed.
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
        ShellTreeView1->expand(i);
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
}

QString Tfm_dir::selectedFolder() const
{
    // Column 0 only gives one index per row, and single selection allows at most one row.
    const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return {};
    const QString path = QDir::cleanPath(model->filePath(selected.first()));
    // The root keeps its separator; every other folder is given without one.
    if (path.size() > 1 && path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}

void Tfm_dir::btn_okClick()
{
    // With no folder selected, the dialog stays open and chosen_ stays empty.
    chosen_ = selectedFolder();
    if (!chosen_.isEmpty())
        accept();
}

void Tfm_dir::reject()
{
    // The close box acts as Cancel: keeping an earlier choice would hand it out again.
    chosen_.clear();
    QDialog::reject();
}

// ---- Tfm_set ----

Tfm_set::Tfm_set(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state)
{
    setObjectName(QStringLiteral("Tfm_set"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(277, 208);

    rg_finish = makeNamed<QGroupBox>(this, "rg_finish", 10, 8, 257, 148);
    rg_finish->setTitle(QStringLiteral("Settings"));
    items = new QButtonGroup(this);
    const char* texts[] = {"Do nothing after converting finished", "Open the target folder after converting finished",
                           "Automatically shutdown after converting finished"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 36 px apart, at y = 30, 66 and 102 inside the group box.
        auto* radio = makeNamed<QRadioButton>(rg_finish, "", 12, 30 + i * 36, 240, 24);
        radio->setText(QLatin1String(texts[i]));
        items->addButton(radio, i);
    }
    Button1 = button(this, "Button1", "OK", 52, 170);
    Button2 = button(this, "Button2", "Cancel", 150, 170);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // checkedId is -1 when no radio is checked, which happens when FinishAction held no valid
        // id at show time.
        state_.FinishAction = items->checkedId();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &Tfm_set::reject);
}

void Tfm_set::showEvent(QShowEvent* event)
{
    // The three items keep their texts whole: the group and the dialog grow when needed.
    int right = 0;
    for (QAbstractButton* b : items->buttons()) {
        widenToFit(b);
        right = std::max(right, b->geometry().right());
    }
    // Example: if the widest radio ends at x 250, the group is 262 px wide and the dialog 282 px.
    // Narrower texts keep the 257 and 277 px minimums.
    const int groupWidth = std::max(257, right + 12);
    rg_finish->resize(groupWidth, rg_finish->height());
    setFixedSize(std::max(277, groupWidth + 20), height());
    for (QPushButton* b : {Button1, Button2})
        widenToFit(b);
    centreOn(this, parentWidget());
    // button returns null for an id outside 0..2, and then the earlier check is left as it was.
    if (QAbstractButton* b = items->button(state_.FinishAction))
        b->setChecked(true);
    QDialog::showEvent(event);
}

// ---- Tfm_about ----

const QColor Tfm_about::WebColor(0x4d, 0xa6, 0xff);
const QColor Tfm_about::WebHoverColor(0xff, 0x4d, 0x4d);

Tfm_about::Tfm_about(AppState& state, const QString& programDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state)
{
    setObjectName(QStringLiteral("Tfm_about"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(293, 208);

    Image1 = makeNamed<QLabel>(this, "Image1", 26, 20, 36, 36);
    Image1->setScaledContents(true);
    // The picture is read for the screen's pixel ratio and scaled into the 36 px label.
    Image1->setPixmap(QPixmap::fromImage(pictures::read(programDir + QStringLiteral("skin/about.png"), devicePixelRatioF())));
    Label1 = makeNamed<QLabel>(this, "Label1", 84, 29, 200, 20);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Label1->setFont(bold);
    Label4 = makeNamed<QLabel>(this, "Label4", 22, 92, 262, 20);
    lbl_web = makeNamed<QLabel>(this, "lbl_web", 187, 125, 100, 18);
    lbl_web->setText(QStringLiteral("Visit our web"));
    lbl_web->setCursor(Qt::PointingHandCursor);
    // Reached by Tab too; Enter or Space opens it.
    lbl_web->setFocusPolicy(Qt::TabFocus);
    lbl_web->setAccessibleName(lbl_web->text());
    lbl_web->setAccessibleDescription(QStringLiteral("Opens our web site"));
    lbl_web->installEventFilter(this);
    setWebColor(WebColor);
    Panel1 = makeNamed<QFrame>(this, "Panel1", 14, 150, 270, 2);
    static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::HLine);
    static_cast<QFrame*>(Panel1)->setFrameShadow(QFrame::Sunken);
    btn_contact = button(this, "btn_contact", "Contact us ", 41, 165);
    btn_close = button(this, "btn_close", "Close", 180, 165);
    connect(btn_contact, &QPushButton::clicked, this, [this] { shell::openUrl(web::AboutContactUrl(state_.ExeFileName)); });
    connect(btn_close, &QPushButton::clicked, this, &Tfm_about::accept);
    // Enter closes the box; a web page opens only when asked for.
    btn_contact->setAutoDefault(false);
    btn_close->setDefault(true);
    setTabOrder(lbl_web, btn_contact);
    setTabOrder(btn_contact, btn_close);
}

void Tfm_about::showEvent(QShowEvent* event)
{
    // The box grows with its widest line (a maker line, a long program name), keeping the
    // margin the maker line has on the left.
    int right = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label4, lbl_web, btn_contact, btn_close}) {
        widenToFit(w);
        right = std::max(right, w->geometry().right());
    }
    // geometry().right() is the last pixel column, so right + 1 is the edge, and Label4's x of 22
    // is added as the right margin. Example: an edge at 300 gives a box 322 px wide.
    const int width = std::max(293, right + 1 + Label4->x());
    setFixedSize(width, height());
    // The separator keeps Panel1's left offset on both sides: 293 - 2 * 14 = 265 px.
    Panel1->resize(width - 2 * Panel1->x(), Panel1->height());
    QDialog::showEvent(event);
}

// Both rules take the colour through %1. The unfocused border is transparent and 1 px, the same
// width as the focus border, so gaining focus draws a frame without moving the text.
void Tfm_about::setWebColor(const QColor& color)
{
    // A style rule, so the window's style sheet cannot override the link colour.
    lbl_web->setStyleSheet(QStringLiteral("QLabel { color: %1; text-decoration: underline; border: 1px solid transparent; }"
                                          "QLabel:focus { border: 1px solid %1; }")
                               .arg(color.name()));
}

bool Tfm_about::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbl_web) {
        switch (event->type()) {
        case QEvent::Enter: setWebColor(WebHoverColor); break;
        case QEvent::Leave: setWebColor(WebColor); break;
        // Only a left-button release opens the page.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                shell::openUrl(web::BrandSiteUrl(state_.ExeFileName));
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                shell::openUrl(web::BrandSiteUrl(state_.ExeFileName));
                // The key is consumed here, so Enter or Space on the link does not also reach the
                // dialog's default button.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Repaints so that the :focus border appears or clears at once.
            lbl_web->update();
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Dialogs ----

Dialogs::Dialogs(MainContext& ctx)
    : ctx_(ctx), dir_(new Tfm_dir(ctx.form.window)), set_(new Tfm_set(ctx.state, ctx.form.window)),
      about_(new Tfm_about(ctx.state, ctx.programDir, ctx.form.window))
{
}

QDialog* Dialogs::styled(QDialog* dialog) const
{
    // Given its look when first shown: styling the three dialogs at start costs every start.
    if (dialog->styleSheet().isEmpty())
        dialog->setStyleSheet(ctx_.dialogStyleSheet);
    return dialog;
}

Dialogs::~Dialogs() = default;

std::optional<QString> Dialogs::ChooseFolder(const QString& caption)
{
    dir_->setWindowTitle(caption);
    // Any result other than Accepted, including Cancel, Escape or the close box, gives no folder.
    if (styled(dir_)->exec() != QDialog::Accepted)
        return std::nullopt;
    return dir_->chosenFolder();
}

void Dialogs::ShowFinishDialog()
{
    // The result is not checked: OK writes FinishAction itself before closing, and Cancel leaves
    // it unchanged.
    styled(set_)->exec();
}

void Dialogs::ShowAbout()
{
    // Filled in before each show, so showEvent sizes the box to the current texts.
    about_->Label1->setText(paths::exeBaseName(ctx_.state.ExeFileName));
    about_->Label4->setText(web::MakerLine(ctx_.state.ExeFileName));
    if (const QWidget* w = ctx_.form.window)
        about_->move(w->pos() + QPoint(160, 100));
    styled(about_)->exec();
}
