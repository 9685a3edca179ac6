// Every text the window shows in a box, measured with the real font against the place it is
// drawn in, for every item of every box in every layout and edition: the option boxes with the
// items each profile gives them, the direction box with every edition's items, the DVD stream
// boxes with long stream descriptions, the profile name with every profile, the captions beside
// the boxes and the About box's lines. A text passes when it is shown whole; a shortened one
// passes only in a box whose rule is to shorten in the middle, and only when its distinguishing
// end ("(*.mpg)", "(0x80)") is shown.
#include "app/Tfm_main.h"
#include "core/Edition.h"
#include "face/LayoutTables.h"
#include "platform/ProgramPaths.h"
#include "profiles/Catalogue.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/Dialogs.h"
#include "ui/skin/SkinHost.h"
#include "ui/WebLinks.h"
#include "ui/base/Elide.h"
#include "ui/base/MainContext.h"
#include "ui/base/MainForm.h"
#include "ui/base/Ports.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

// The four layouts, each under the edition names whose texts are longest in it.
const char* const LayoutEditions[] = {"Video Converter", "vemra Video Converter", "DVD Ripper", "vemra DVD Ripper"};

// Every edition name the program knows a rule for.
const char* const Editions[] = {
    "Video Converter", "vemra Video Converter", "DVD Ripper", "vemra DVD Ripper", "AVI Converter",
    "3GP Video Converter", "PSP Video Converter", "MPEG Converter", "MP4 Converter", "MKV Converter",
    "iPod Video Converter", "iPhone Video Converter", "GPhone Video Converter", "WMV Converter",
    "RM Converter", "FLV Converter", "MP3 Converter", "Audio Converter", "vemra iPhone Video Converter"};

// Stream descriptions as the disc reader writes them: the usual ones and the longest it can.
const QStringList AudioItems = {
    "No Audio", "English AC3 2ch (0x80)", "German LPCM 2ch (0xA0)", "French DTS 6ch (0x88)",
    "Lithuanian Unknown 8ch (0x07)", "Portuguese MPEG2 8ch (0xC7)", "Vietnamese MPEG1 2ch (0xC0)"};
const QStringList SubtitleItems = {"No Subtitle", "English (0x20)", "Lithuanian (0x3F)", "Portuguese (0x3F)", "xx (0x21)"};

// Where shortening in the middle is the rule: the profile name and the stream boxes.
const QStringList ShortenedBoxes = {"profilestext", "cb_audio", "cb_subtitle"};

// Empty when `shown` (drawn in `width` pixels of `metrics`) is a fair showing of `text` in `box`.
QString judge(const QString& box, const QString& text, const QString& shown, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(shown) > width)
        return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(box, shown).arg(metrics.horizontalAdvance(shown)).arg(width);
    if (shown == text)
        return {};
    if (!ShortenedBoxes.contains(box))
        return QStringLiteral("%1: \"%2\" is cut to \"%3\"").arg(box, text, shown);
    const QString end = elide::distinguishingEnd(text);
    const qsizetype mark = shown.indexOf(QChar(0x2026));
    if (end.isEmpty() || !shown.endsWith(end) || mark <= 0 || !text.startsWith(shown.left(mark)))
        return QStringLiteral("%1: \"%2\" is shortened to \"%3\", losing its end").arg(box, text, shown);
    return {};
}

// What an option box shows of `text` and the width its field gives the text (the style keeps a
// pixel on either side).
QString checkOptionBox(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    for (const QString& item : items) {
        const QString fault = judge(box->objectName(), item, shownOptionText(box, item), box->fontMetrics(), field.width() - 2);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

QStringList boxItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void boxes_data();
    void boxes();
    void captionsKeepClearOfBoxes_data() { boxes_data(); }
    void captionsKeepClearOfBoxes();
    void aboutBox();
};

void TestTextFit::init()
{
    QDir(paths::settingsDir()).removeRecursively();
}

void TestTextFit::boxes_data()
{
    QTest::addColumn<QString>("edition");
    for (const char* e : LayoutEditions)
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TestTextFit::boxes()
{
    QFETCH(QString, edition);
    ScriptedPrompt prompt;
    Tfm_main w(edition, ProgramDir, {}, &prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MainForm& form = w.form();
    SkinHost& skin = w.skin();
    QVERIFY(skin.isLoaded());

    // Every profile through the window's own rules: the items each gives the option boxes, and
    // its name in the profile field.
    QStringList sizes, video, audio;
    const QRect nameBox = skin.objectRect(QStringLiteral("profilestext"));
    const QFontMetrics nameFont(skin.textFont(QStringLiteral("profilestext")));
    QVERIFY(!nameBox.isEmpty());
    for (int p = catalogue::FirstProfile; p <= catalogue::LastProfile; ++p) {
        const QString name = catalogue::DisplayName(p);
        if (name.isEmpty())
            continue;
        w.context().profiles->SelectProfile(p);
        QCOMPARE(skin.objectText(QStringLiteral("profilestext")), name);
        const QString fault = judge(QStringLiteral("profilestext"), name, skin.shownText(QStringLiteral("profilestext"), name),
                                    nameFont, nameBox.width());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const auto& [box, list] : {std::pair{form.cb_size, &sizes}, std::pair{form.cb_videobitrate, &video},
                                        std::pair{form.cb_audiobitrate, &audio}})
            for (const QString& item : boxItems(box))
                if (!list->contains(item))
                    list->append(item);
    }
    QVERIFY(sizes.contains(QStringLiteral("The original width and height")));
    // The DVD editions never offer the keep-source items; their boxes are measured with them
    // all the same, the boxes being the same.
    for (const auto& [list, keep] : {std::pair{&video, QStringLiteral("The Original Video Quliay")},
                                     std::pair{&audio, QStringLiteral("The Original Audio Quliay")}}) {
        QCOMPARE(list->contains(keep), !edition::IsDvdEdition(edition));
        if (!list->contains(keep))
            list->append(keep);
    }

    // The direction box with every edition's items and what it shows empty.
    QStringList directions;
    for (const char* e : Editions) {
        directions += edition::EditionSourceFilter(QLatin1String(e)).directionItems;
        directions << edition::DirectionPlaceholder(QLatin1String(e));
    }

    const std::pair<QComboBox*, QStringList> boxes[] = {
        {form.cb_size, sizes}, {form.cb_videobitrate, video}, {form.cb_audiobitrate, audio},
        {form.cb_channel, directions}, {form.cb_audio, AudioItems}, {form.cb_subtitle, SubtitleItems}};
    for (const auto& [box, items] : boxes) {
        if (!box->isVisible())
            continue;  // the stream boxes of the file layouts
        const QString fault = checkOptionBox(box, items);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // A usual stream shows whole.
    if (form.cb_audio->isVisible())
        QCOMPARE(shownOptionText(form.cb_audio, AudioItems[1]), AudioItems[1]);
}

// A caption before a box (painted on the face, right-aligned in its place) keeps clear of the
// box to its left even in the largest look the face gives captions.
void TestTextFit::captionsKeepClearOfBoxes()
{
    QFETCH(QString, edition);
    const face::Layout& layout = face::LayoutOf(edition::IsDvdEdition(edition), edition::IsVemraBrand(edition));
    QFont largest(QStringLiteral("DejaVu Sans"));
    largest.setPixelSize(12);
    largest.setBold(true);
    const QFontMetrics m(largest);
    const face::Controls& c = layout.controls;
    const QRect controls[] = {c.cb_audio, c.cb_subtitle, c.ed_output, layout.profileField};
    for (const face::Object& o : layout.objects) {
        if (o.look != face::Look::LabelRight)
            continue;
        const int inkLeft = o.rect.right() + 1 - m.horizontalAdvance(o.label);
        for (const QRect& box : controls) {
            if (!layout.dvd && (box == c.cb_audio || box == c.cb_subtitle))
                continue;
            const bool sameRow = box.top() < o.rect.bottom() && o.rect.top() < box.bottom();
            if (sameRow && box.right() < o.rect.left())
                QVERIFY2(inkLeft - box.right() > 4, qPrintable(QStringLiteral("\"%1\" starts %2 px after the box ending at %3")
                                                                  .arg(o.label).arg(inkLeft - box.right()).arg(box.right())));
        }
    }
}

// The About box shows its lines whole inside itself, for every edition's name and maker line.
void TestTextFit::aboutBox()
{
    for (const char* e : Editions) {
        const QString edition = QLatin1String(e);
        AppState state;
        state.ExeFileName = edition;
        QWidget owner;
        Tfm_about about(state, ProgramDir, &owner);
        about.Label1->setText(paths::exeBaseName(edition));
        about.Label4->setText(web::MakerLine(edition));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (QWidget* line : std::initializer_list<QWidget*>{about.Label1, about.Label4, about.lbl_web, about.btn_contact, about.btn_close}) {
            const QString text = qobject_cast<QLabel*>(line) ? qobject_cast<QLabel*>(line)->text()
                                                             : qobject_cast<QPushButton*>(line)->text();
            QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(edition + ": " + text));
            QVERIFY2(about.rect().contains(line->geometry()), qPrintable(edition + ": " + text + " lies outside the box"));
        }
        about.close();
    }
}

VC_TEST_MAIN(TestTextFit)
#include "tst_textfit_xvfb.moc"
