/*
 * Builds the profile picker out of picture buttons: a category column in pl_main and preset
 * panels, each holding a range of numbered buttons and sometimes a page link. Each hover and click
 * goes to PickerLogic, which keeps the picker's state. The logic changes the widgets by calling
 * back into this object as its PickerHost, through the picture, visibility, move and layout
 * methods near the end. An event filter adds keyboard use: focusing a piece acts like hovering it,
 * and keys move the focus among the pieces that can be reached. The focus held before opening is
 * remembered and given back when the container holding the focus hides.
 */
#include "ui/profiles/Picker.h"

#include "ui/profiles/PictureButton.h"

#include "profiles/Catalogue.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>

using namespace picker;

namespace {

// What shows through a blank picture: the panels' colour in the artwork.
const QColor PanelColour(0x1c, 0x2f, 0x52);

void paintPanel(QFrame* frame)
{
    // Without auto-fill the palette's Window colour is never painted, and the frame would stay
    // transparent.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, PanelColour);
    frame->setPalette(palette);
}

} // namespace

Picker::Picker(MainContext& ctx) : ctx_(ctx)
{
    // Must be created before anything below, because showStatic reports missing pictures through
    // logic_, and the connected lambdas call it too.
    logic_ = std::make_unique<PickerLogic>(ctx_.state, static_cast<PickerHost&>(*this), ctx_.prompt, ctx_.programDir);

    paintPanel(ctx_.form.pl_main);
    // categories_ is indexed from 1 to CategoryCount, so the category number is the index.
    for (int c = 1; c <= CategoryCount; ++c) {
        auto* image = new PictureButton(ctx_.form.pl_main, QLatin1String(Category(c).image), CategoryRect(c), true);
        connect(image, &PictureButton::hovered, this, [this, c] { logic_->categoryHover(c); });
        image->setAccessibleName(CategoryLabel(c));
        image->setAccessibleDescription(QStringLiteral("Category"));
        image->installEventFilter(this);
        categories_[c] = image;
        // The column starts with its normal pictures until the first hover.
        showStatic(image, CategoryPicture(c, false));
    }
    // A filler picture with no signals connected; it is not stored, so nothing can change it
    // later.
    showStatic(new PictureButton(ctx_.form.pl_main, QStringLiteral("Image3"), FillerRect(), false), FillerPicture());

    for (int p = 0; p < PanelCount; ++p) {
        QFrame* frame = panel(p);
        const PanelInfo& info = Panels()[p];
        paintPanel(frame);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        for (int n = info.first; n <= info.last; ++n) {
            const ButtonKind kind = KindOf(n);
            // The kind decides the wiring: PictureOnly pieces get no signal, every other kind gets
            // hover, and only HoverAndClick also gets click.
            auto* b = new PictureButton(frame, QStringLiteral("btim_%1").arg(n), ButtonRect(n), kind != ButtonKind::PictureOnly);
            if (kind != ButtonKind::PictureOnly)
                connect(b, &PictureButton::hovered, this, [this, n] { logic_->buttonHover(n); });
            if (kind == ButtonKind::HoverAndClick)
                connect(b, &PictureButton::clicked, this, [this, n] { logic_->buttonClick(n); });
            if (KeyboardReachable(n)) {
                b->setAccessibleName(ButtonTitle(n));
                const int opener = catalogue::GroupOpener(n);
                // Buttons 2 to 5 open groups. A button that belongs to a group adds its opener's
                // title, e.g. "detail, title of button 3". A button whose GroupOpener is 0 shows
                // only its detail.
                b->setAccessibleDescription(n >= 2 && n <= 5 ? QStringLiteral("Group: ") + ButtonDetail(n)
                                            : opener ? ButtonDetail(n) + QStringLiteral(", ") + ButtonTitle(opener)
                                                     : ButtonDetail(n));
                // Only keyboard-reachable buttons are filtered, so focusIn and keyPress see just
                // these, the categories and the links.
                b->installEventFilter(this);
            } else {
                b->setFocusPolicy(Qt::NoFocus);  // a nameless piece: the keyboard passes it
            }
            buttons_[n] = b;
        }
        // The strip is drawn behind the link. The link's index in links_ is its PageLink value,
        // which linkOf gives back.
        if (info.hasLink) {
            showStatic(new PictureButton(frame, QLatin1String(info.name) + QStringLiteral("_strip"), LinkStripRect(p), false),
                       LinkStripPicture(p));
            auto* l = new PictureButton(frame, QLatin1String(LinkName(info.link)), LinkRect(p), true);
            const PageLink which = info.link;
            connect(l, &PictureButton::clicked, this, [this, which] { logic_->pageLinkClick(which); });
            if (which != PageLink::Image5)
                l->setCursor(Qt::PointingHandCursor);
            l->setAccessibleName(LinkLabel(which));
            // Image94 and Image2 lead forward to the second page; the other links read as page 1.
            const bool next = which == PageLink::Image94 || which == PageLink::Image2;
            l->setAccessibleDescription(next ? QStringLiteral("Page 2 of 2") : QStringLiteral("Page 1 of 2"));
            l->installEventFilter(this);
            showStatic(l, LinkPicture(which));
            links_[static_cast<int>(which)] = l;
        }
    }
    panel(pl_audio2)->setCursor(Qt::PointingHandCursor);

    // The main icon's presses are taken in eventFilter, where a full left click opens the picker.
    ctx_.form.im_mainico->installEventFilter(this);
}

Picker::~Picker() = default;

void Picker::OpenPicker(int appliedProfileId)
{
    logic_->OpenPicker(appliedProfileId);
    // Focus moves only if the logic actually showed the column or a panel.
    if (PickerOpen())
        focusPicker();
}

void Picker::ClosePicker()
{
    logic_->ClosePicker();
}

bool Picker::PickerOpen() const
{
    // isHidden reads each widget's own hidden flag, so the answer does not depend on whether the
    // window is shown.
    if (!ctx_.form.pl_main->isHidden())
        return true;
    for (int p = 0; p < PanelCount; ++p)
        if (!panel(p)->isHidden())
            return true;
    return false;
}

void Picker::RestoreButton(int n)
{
    logic_->RestoreButton(n);
}

PictureButton* Picker::button(int n) const
{
    // Any number outside 1..132 gives null instead of indexing past the buttons.
    return n >= 1 && n <= 132 ? buttons_[n] : nullptr;
}

PictureButton* Picker::categoryImage(int c) const
{
    return c >= 1 && c <= CategoryCount ? categories_[c] : nullptr;
}

PictureButton* Picker::link(PageLink which) const
{
    return links_[static_cast<int>(which)];
}

bool Picker::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* piece = qobject_cast<PictureButton*>(watched)) {
        // Focus-in is not consumed (false is returned), so Qt still gives the piece the focus.
        if (event->type() == QEvent::FocusIn)
            focusIn(piece);
        else if (event->type() == QEvent::KeyPress)
            return keyPress(piece, static_cast<QKeyEvent*>(event));
        return false;
    }
    if (watched != ctx_.form.im_mainico)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press is remembered only when it is a left press. The release must also be left and
        // inside the icon's rect to count as a click. Both events are consumed.
        iconPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = iconPressed_ && mouse->button() == Qt::LeftButton
                           && ctx_.form.im_mainico->rect().contains(mouse->position().toPoint());
        iconPressed_ = false;
        if (click)
            OpenPicker(ctx_.state.AppliedProfileId);
        return true;
    }
    return false;
}

QFrame* Picker::panel(int p) const
{
    return ctx_.form.presetPanels[static_cast<std::size_t>(p)];
}

int Picker::buttonNumber(const PictureButton* b) const
{
    // Buttons are numbered from 1, so 0 means "not a button".
    for (int n = 1; n <= 132; ++n)
        if (buttons_[n] == b)
            return n;
    return 0;
}

int Picker::categoryNumber(const PictureButton* b) const
{
    for (int c = 1; c <= CategoryCount; ++c)
        if (categories_[c] == b)
            return c;
    return 0;
}

int Picker::linkOf(const PictureButton* b) const
{
    // Link index 0 is valid, so -1 means "not a link".
    for (int l = 0; l < int(links_.size()); ++l)
        if (links_[l] == b)
            return l;
    return -1;
}

// Order used by Tab: the categories when the column is shown, then each visible panel in panel
// order, with its visible reachable buttons followed by its link.
QList<PictureButton*> Picker::reachable() const
{
    QList<PictureButton*> pieces;
    if (!ctx_.form.pl_main->isHidden())
        for (int c = 1; c <= CategoryCount; ++c)
            pieces << categories_[c];
    for (int p = 0; p < PanelCount; ++p) {
        if (panel(p)->isHidden())
            continue;
        const PanelInfo& info = Panels()[p];
        for (int n = info.first; n <= info.last; ++n)
            if (KeyboardReachable(n) && !buttons_[n]->isHidden())
                pieces << buttons_[n];
        if (info.hasLink)
            pieces << links_[static_cast<int>(info.link)];
    }
    return pieces;
}

QList<PictureButton*> Picker::columnOf(PictureButton* item) const
{
    QList<PictureButton*> column;
    // A column is the set of reachable pieces that share a parent: all categories form one, and
    // each panel forms another, its link included.
    for (PictureButton* piece : reachable())
        if (piece->parentWidget() == item->parentWidget())
            column << piece;
    return column;
}

PictureButton* Picker::entryOf(int p) const
{
    // Gives the applied profile's button when it sits in panel p and can be reached, otherwise the
    // panel's first reachable button. It gives null for NoPanel or a hidden panel.
    if (p == NoPanel || panel(p)->isHidden())
        return nullptr;
    const int applied = ctx_.state.AppliedProfileId;
    if (PanelOfButton(applied) == p && KeyboardReachable(applied))
        return buttons_[applied];
    const PanelInfo& info = Panels()[p];
    for (int n = info.first; n <= info.last; ++n)
        if (KeyboardReachable(n))
            return buttons_[n];
    return nullptr;
}

int Picker::visiblePanel(int firstPanel, int lastPanel) const
{
    // The first non-hidden panel among firstPanel..lastPanel, or NoPanel.
    for (int p = firstPanel; p <= lastPanel; ++p)
        if (!panel(p)->isHidden())
            return p;
    return NoPanel;
}

void Picker::focusPicker()
{
    QWidget* had = QApplication::focusWidget();
    // A piece already holding the focus is not remembered, so reopening keeps the earlier return
    // target.
    if (!qobject_cast<PictureButton*>(had))
        returnTo_ = had;
    PictureButton* target = nullptr;
    const int applied = ctx_.state.AppliedProfileId;
    const QList<PictureButton*> pieces = reachable();
    // Priority: the applied profile's button, then the current category, then the first reachable
    // piece.
    if (applied >= 1 && applied <= 132 && pieces.contains(buttons_[applied]))
        target = buttons_[applied];
    else if (ctx_.state.CategoryId >= 1 && ctx_.state.CategoryId <= CategoryCount
             && pieces.contains(categories_[ctx_.state.CategoryId]))
        target = categories_[ctx_.state.CategoryId];
    else if (!pieces.isEmpty())
        target = pieces.first();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void Picker::returnFocus()
{
    QWidget* to = returnTo_.data();
    // Falls back to the window when the remembered widget is gone (QPointer null), hidden,
    // disabled or a piece.
    if (to && to->isVisible() && to->isEnabled() && !qobject_cast<PictureButton*>(to))
        to->setFocus(Qt::OtherFocusReason);
    else
        ctx_.form.window->setFocus(Qt::OtherFocusReason);
}

void Picker::aboutToHide(QWidget* container)
{
    // Hidden with the focus inside, Qt would pass the focus on to the next widget of the chain,
    // one under the picker: it goes back where it came from instead.
    QWidget* focus = QApplication::focusWidget();
    // Acts only while the container is still shown and holds the focus.
    if (focus && !container->isHidden() && container->isAncestorOf(focus))
        returnFocus();
}

void Picker::focusIn(PictureButton* target)
{
    // A piece the keyboard reaches acts as hovered, so the picker looks the same by either way.
    if (const int c = categoryNumber(target))
        logic_->categoryHover(c);
    else if (const int n = buttonNumber(target))
        logic_->buttonHover(n);
}

bool Picker::keyPress(PictureButton* from, const QKeyEvent* key)
{
    // Exactly one of these identifies the piece: the category number, the button number, or the
    // link index (not -1).
    const int c = categoryNumber(from);
    const int n = buttonNumber(from);
    const int l = linkOf(from);
    const auto focus = [](PictureButton* to) {
        if (to)
            to->setFocus(Qt::OtherFocusReason);
    };
    // A page change hides the page the focus is on: the focus waits on the category meanwhile.
    const auto turnPage = [&](PageLink link) {
        // The current category takes the focus before the click, so the page that hides does not
        // hand the focus on. Afterwards a category keeps the focus; otherwise the focus goes to
        // the entry of the page the link leads to.
        if (const int cat = ctx_.state.CategoryId; cat >= 1 && cat <= CategoryCount && !ctx_.form.pl_main->isHidden())
            focus(categories_[cat]);
        logic_->pageLinkClick(link);
        if (c)
            focus(categories_[c]);
        else
            focus(entryOf(link == PageLink::Image94 ? pl_video2 : link == PageLink::Image93 ? pl_video1
                          : link == PageLink::Image2 ? pl_audio2 : pl_audio1));
    };
    // For a category this is the panel it opens on the current pages. For a link it is the panel
    // the link sits on, e.g. Image94 sits on pl_video1 and leads to pl_video2.
    const int current = c ? CategoryPanel(c, ctx_.state.VideoPageFirst, ctx_.state.AudioPageFirst)
                          : n ? PanelOfButton(n)
                          : l == int(PageLink::Image94) ? pl_video1 : l == int(PageLink::Image93) ? pl_video2
                          : l == int(PageLink::Image2) ? pl_audio1 : pl_audio2;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;

    switch (key->key()) {
    case Qt::Key_Escape:
        // The focus is given back before the logic closes the picker.
        returnFocus();
        logic_->ClosePicker();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const QList<PictureButton*> pieces = reachable();
        const qsizetype at = pieces.indexOf(from);
        if (at < 0 || pieces.isEmpty())
            return true;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // Moving back adds size-1, so the focus wraps: with 5 pieces, at 0 it goes to (0+4)%5 = 4;
        // forward from 4 it goes to 0.
        focus(pieces[(at + (back ? pieces.size() - 1 : 1)) % pieces.size()]);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: {
        QList<PictureButton*> column = columnOf(from);
        if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
            // The first or last choice: the page link is no choice.
            column.removeIf([this](PictureButton* piece) { return linkOf(piece) >= 0; });
            if (!column.isEmpty())
                focus(key->key() == Qt::Key_Home ? column.first() : column.last());
            return true;
        }
        const qsizetype at = column.indexOf(from);
        if (at < 0)
            return true;
        // Up and Down stop at the ends rather than wrap: Up at index 0 stays at 0.
        focus(column[std::clamp<qsizetype>(at + (key->key() == Qt::Key_Up ? -1 : 1), 0, column.size() - 1)]);
        return true;
    }
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const bool down = key->key() == Qt::Key_PageDown;
        if (current == pl_video1 && down)
            turnPage(PageLink::Image94);
        else if (current == pl_video2 && !down)
            turnPage(PageLink::Image93);
        else if (current == pl_audio1 && down && !links_[int(PageLink::Image2)]->isHidden())
            turnPage(PageLink::Image2);
        else if (current == pl_audio2 && !down)
            turnPage(PageLink::Image5);
        return true;
    }
    case Qt::Key_Left:
        // Buttons 102 and above sit inside a group and go back to their opener. Other buttons and
        // links go to the current category, kept within 1..CategoryCount.
        if (n >= 102)
            focus(buttons_[catalogue::GroupOpener(n)]);
        else if ((n || l >= 0) && !ctx_.form.pl_main->isHidden())
            focus(categories_[std::clamp(ctx_.state.CategoryId, 1, CategoryCount)]);
        return true;
    default:
        break;
    }
    // Keys other than Right, Return, Enter and Space are not consumed, so they keep their normal
    // handling.
    if (key->key() != Qt::Key_Right && !enter)
        return false;
    if (c) {
        const int applied = ctx_.state.AppliedProfileId;
        // Enters the category at its applied profile when that profile belongs to it and can be
        // reached.
        if (catalogue::CategoryOf(applied) == c && reachable().contains(buttons_[applied]))
            focus(buttons_[applied]);
        else
            focus(entryOf(current));
    } else if (n >= 2 && n <= 5) {
        // Right or Enter on an opener opens its group and moves into the group's panel.
        logic_->openGroup(n);
        focus(entryOf(GroupPanelOf(n)));
    } else if (n && enter && KindOf(n) == ButtonKind::HoverAndClick) {
        // Only Enter chooses a profile, and only for HoverAndClick buttons. The focus goes back
        // first, then the click is handled.
        returnFocus();
        logic_->buttonClick(n);
    } else if (l >= 0 && enter) {
        // A link turns the page only on Enter; Right on a link is consumed and does nothing.
        turnPage(static_cast<PageLink>(l));
    }
    return true;
}

void Picker::showStatic(PictureButton* target, const QString& relativePath)
{
    const QVariant picture = loadPicture(ctx_.programDir + relativePath);
    if (picture.isNull())
        logic_->reportMissing(ctx_.programDir + relativePath);
    show(target, picture, false);
}

QVariant Picker::loadPicture(const QString& path)
{
    // The file is checked now (a missing or unreadable picture is reported at once), its
    // pixels are read when its button is painted: the picker's panels may never be opened.
    if (QImageReader(path).size().isEmpty())  // no such file, or no picture
        return {};
    return path;
}

void Picker::show(PictureButton* target, const QVariant& picture, bool highlighted)
{
    if (picture.isNull())
        target->setPicture(QPixmap(), highlighted);
    else
        target->setPictureFile(picture.toString(), highlighted);
}

void Picker::showButtonPicture(int n, const QVariant& picture, bool highlighted)
{
    show(buttons_[n], picture, highlighted);
}

void Picker::showCategoryPicture(int c, const QVariant& picture, bool highlighted)
{
    show(categories_[c], picture, highlighted);
}

void Picker::setColumnVisible(bool visible)
{
    // aboutToHide runs while the column is still shown, so the focus goes back to where it came
    // from.
    if (!visible)
        aboutToHide(ctx_.form.pl_main);
    ctx_.form.pl_main->setVisible(visible);
}

void Picker::setPanelVisible(int p, bool visible)
{
    // aboutToHide runs before the panel hides, for the same reason as the column.
    if (!visible)
        aboutToHide(panel(p));
    panel(p)->setVisible(visible);
}

bool Picker::panelVisible(int p) const
{
    return !panel(p)->isHidden();
}

QPoint Picker::panelPos(int p) const
{
    return panel(p)->pos();
}

void Picker::movePanel(int p, QPoint pos)
{
    panel(p)->move(pos);
}

void Picker::raisePanel(int p)
{
    panel(p)->raise();
}

void Picker::layOutStandAlone(int p, int left, int firstButton, const QList<int>& tops)
{
    QFrame* frame = panel(p);
    // The panel keeps its y. Buttons firstButton onward are placed at x 0 with tops[i], e.g. tops
    // {0, 40} puts the first at (0,0) and the next at (0,40).
    frame->move(left, frame->y());
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    for (int i = 0; i < tops.size(); ++i)
        buttons_[firstButton + i]->move(0, tops[i]);
}

void Picker::setPreviewVisible(bool visible)
{
    ctx_.form.pl_play->setVisible(visible);
}

void Picker::selectProfile(int n)
{
    // Does nothing when the context has no profiles object.
    if (ctx_.profiles)
        ctx_.profiles->SelectProfile(n);
}
