/*
 * Creates the main window's controls at their designed places, keeps them in a MainForm, and moves
 * them later when an edition's layout applies. The option boxes are a combo box subclass that
 * draws its current text shortened to fit and widens its popup to the longest item;
 * shownOptionText gives other code the same shortening. buildMainForm must run before
 * placeControls, fitListColumns and snapshotOptionBoxes, since they all read the widgets it
 * creates.
 */
#include "ui/base/MainForm.h"

#include "profiles/OptionLists.h"
#include "profiles/PickerLayout.h"
#include "ui/base/Elide.h"
#include "ui/base/NamedWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The option boxes are wide enough for their usual texts; a longer one (a DVD stream's
// description) is shortened in the closed box keeping its bracketed end, the stream id that
// tells the streams apart. The popup opens as wide as its widest item, and the tooltip tells
// the current text in full.
class OptionBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QAbstractItemView* list = view();
        // The popup is at least as wide as the box, and as the widest item plus the frame, plus a
        // scroll bar's width when there are more items than can show at once.
        int widest = list->sizeHintForColumn(0);
        if (count() > maxVisibleItems())
            widest += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(std::max(width(), widest + 2 * list->frameWidth()));
        QComboBox::showPopup();
    }

protected:
    // QComboBox's own painting, with the shown text shortened to the edit field.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        // With nothing chosen, the placeholder is drawn in the palette's placeholder colour and
        // then shortened like any other text.
        if (currentIndex() < 0 && !placeholderText().isEmpty()) {
            opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
            opt.currentText = placeholderText();
        }
        opt.currentText = shownText(opt.currentText);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

public:
    QString shownText(const QString& text) const
    {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The room is the style's edit field less the text margin, so the drawn label and the
        // shortened text agree.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        return elide::keepingEnd(text, fontMetrics(), field.width() - TextMargin);
    }
    // What the style leaves between the edit field's edges and its text.
    static constexpr int TextMargin = 4;
};

QComboBox* makeCombo(QWidget* parent, const char* name, const QRect& place)
{
    auto* box = makeNamed<OptionBox>(parent, name, place);
    box->setFocusPolicy(Qt::StrongFocus);
    // The tooltip follows the current text in full, however it is shortened.
    QObject::connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);
    return box;
}

void addQualityItems(QComboBox* box)
{
    box->addItems(optionlists::QualityItems());
}

} // namespace

QString shownOptionText(const QComboBox* box, const QString& text)
{
    // Boxes not built by makeCombo get the text back unchanged.
    const auto* option = dynamic_cast<const OptionBox*>(box);
    return option ? option->shownText(text) : text;
}

QFrame* MainForm::panel(const QString& objectName) const
{
    // Empty slots are skipped; the result is null when no preset panel has that name.
    for (QFrame* p : presetPanels)
        if (p && p->objectName() == objectName)
            return p;
    return nullptr;
}

MainForm buildMainForm(QWidget* window)
{
    MainForm f;
    f.window = window;
    const face::Controls& at = face::DesignedControls();

    f.lv = makeNamed<QTreeWidget>(window, "lv", at.lv);
    f.lv->setColumnCount(5);
    f.lv->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Width * Height"), QStringLiteral("Time"),
                           QStringLiteral("Output Size"), QStringLiteral("Status")});
    f.lv->setRootIsDecorated(false);
    f.lv->setItemsExpandable(false);
    f.lv->setUniformRowHeights(true);
    f.lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    f.lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f.lv->setAllColumnsShowFocus(true);
    // The caption takes what the other columns leave: no layout needs a horizontal scroll bar.
    f.lv->header()->setStretchLastSection(false);
    f.lv->header()->setSectionResizeMode(lvcol::Name, QHeaderView::Stretch);
    // Runs after the header captions are set, so the header size hints include them.
    fitListColumns(f);

    f.ProgressBar1 = makeNamed<QProgressBar>(window, "ProgressBar1", at.ProgressBar1);
    f.ProgressBar1->setRange(0, 10000);
    f.ProgressBar1->setValue(0);
    f.ProgressBar1->setTextVisible(false);

    f.cb_size = makeCombo(window, "cb_size", at.cb_size);
    f.cb_videobitrate = makeCombo(window, "cb_videobitrate", at.cb_videobitrate);
    addQualityItems(f.cb_videobitrate);
    f.cb_audiobitrate = makeCombo(window, "cb_audiobitrate", at.cb_audiobitrate);
    addQualityItems(f.cb_audiobitrate);
    f.cb_channel = makeCombo(window, "cb_channel", at.cb_channel);
    f.cb_audio = makeCombo(window, "cb_audio", at.cb_audio);
    // cb_audio starts with one item and, like cb_subtitle, stays hidden unless placeControls shows
    // the stream boxes.
    f.cb_audio->addItem(QStringLiteral("No Audio"));
    f.cb_audio->hide();
    f.cb_subtitle = makeCombo(window, "cb_subtitle", at.cb_subtitle);
    f.cb_subtitle->hide();

    f.ed_output = makeNamed<QLineEdit>(window, "ed_output", at.ed_output);

    f.Panel1 = makeNamed<QFrame>(window, "Panel1", at.Panel1);
    // The icon fills Panel1 from its origin and scales its picture to that size.
    f.im_mainico = makeNamed<QLabel>(f.Panel1, "im_mainico", QRect(QPoint(0, 0), at.Panel1.size()));
    f.im_mainico->setScaledContents(true);
    f.im_mainico->setCursor(Qt::PointingHandCursor);

    f.pl_play = makeNamed<QFrame>(window, "pl_play", at.pl_play);
    f.pl_play->setAutoFillBackground(true);
    QPalette black = f.pl_play->palette();
    black.setColor(QPalette::Window, Qt::black);
    f.pl_play->setPalette(black);

    // The picker drops over everything else, so it is created last.
    f.pl_main = makeNamed<QFrame>(window, "pl_main", at.pl_main);
    // Preset panels share one top-left point, each as wide as picker::PanelWidthOf gives for its
    // index, and all start hidden.
    for (std::size_t i = 0; i < PresetPanelNames.size(); ++i) {
        f.presetPanels[i] = makeNamed<QFrame>(window, PresetPanelNames[i],
                                              QRect(at.presetPanels, QSize(picker::PanelWidthOf(int(i)), picker::PickerHeight)));
        f.presetPanels[i]->hide();
    }
    f.pl_main->hide();

    f.Timer1 = new QTimer(window);
    f.Timer1->setObjectName(QStringLiteral("Timer1"));
    f.Timer1->setInterval(10);
    f.Timer2 = new QTimer(window);
    f.Timer2->setObjectName(QStringLiteral("Timer2"));
    f.Timer2->setInterval(1000);

    f.OpenDialog2Filter = QStringLiteral("IFO Files(*.ifo)|*.ifo;");
    return f;
}

namespace {
BoxState boxState(const QComboBox* box)
{
    BoxState s;
    s.enabled = box->isEnabled();
    s.index = box->currentIndex();
    s.count = box->count();
    s.text = box->currentText();
    return s;
}
} // namespace

OptionBoxes snapshotOptionBoxes(const MainForm& form)
{
    // Only the size box and the two quality boxes are captured, in that order.
    return {boxState(form.cb_size), boxState(form.cb_videobitrate), boxState(form.cb_audiobitrate)};
}

void placeControls(MainForm& form, const face::Controls& at, const EditionLayout& rules)
{
    form.ed_output->setGeometry(at.ed_output);
    form.Panel1->setGeometry(at.Panel1);
    form.pl_main->setGeometry(at.pl_main);
    // Preset panels are only moved, so their widths stay as built.
    for (QFrame* panel : form.presetPanels)
        panel->move(at.presetPanels);
    form.cb_channel->setGeometry(at.cb_channel);
    form.cb_size->setGeometry(at.cb_size);
    form.cb_videobitrate->setGeometry(at.cb_videobitrate);
    form.cb_audiobitrate->setGeometry(at.cb_audiobitrate);
    form.pl_play->setGeometry(at.pl_play);
    form.ProgressBar1->setGeometry(at.ProgressBar1);
    form.lv->setGeometry(at.lv);
    form.cb_audio->setGeometry(at.cb_audio);
    form.cb_subtitle->setGeometry(at.cb_subtitle);
    // The name column's caption follows the edition.
    form.lv->headerItem()->setText(lvcol::Name, rules.lvFirstCaption);
    form.lvCheckBoxes = rules.lvCheckBoxes;
    // The stream boxes are only ever shown here, never hidden, so a later call without them leaves
    // them showing.
    if (rules.streamBoxesShown) {
        form.cb_audio->show();
        form.cb_subtitle->show();
    }
}

void fitListColumns(const MainForm& form)
{
    QTreeWidget* lv = form.lv;
    lv->ensurePolished();
    lv->header()->ensurePolished();
    // The widest text each column shows besides its header: sizes up to 9999x9999, a day's
    // duration, four-digit megabytes, every status text.
    static const std::array<QStringList, 5> samples = {
        QStringList{},
        QStringList{QStringLiteral("9999x9999")},
        QStringList{QStringLiteral("00:00:00")},
        QStringList{QStringLiteral("9999.99MB")},
        QStringList{QStringLiteral("100.00%"), QStringLiteral("Status"), QStringLiteral("Finish"),
                    QStringLiteral("Failed"), QStringLiteral("Ready"), QStringLiteral("Stop"),
                    QStringLiteral("Paused 100.00%"), QStringLiteral("Paused 00:00:00")},
    };
    const QFontMetrics items(lv->font());
    // Item text needs the focus frame margin plus one on each side, and six more pixels; with a
    // margin of 2 that makes 12.
    const int itemMargins = 2 * (lv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lv) + 1) + 6;
    // The name column stretches, so only the columns from lvcol::Size through lvcol::Status are
    // sized here, each to the wider of its header hint plus 4 and its widest sample plus margins.
    for (int column = lvcol::Size; column <= lvcol::Status; ++column) {
        int width = lv->header()->sectionSizeHint(column) + 4;
        for (const QString& text : samples[column])
            width = std::max(width, items.horizontalAdvance(text) + itemMargins);
        lv->header()->resizeSection(column, width);
    }
}

int firstSelectedRow(const MainForm& form)
{
    // Checks top-level rows in order and returns -1 when none is selected.
    for (int i = 0; i < form.lv->topLevelItemCount(); ++i)
        if (form.lv->topLevelItem(i)->isSelected())
            return i;
    return -1;
}
