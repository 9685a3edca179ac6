// Profile selection on the main window: the steps of SelectProfile over the option boxes,
// the category picture and the remembered choices.
#include "ui/profiles/ProfileController.h"

#include "ui/base/Pictures.h"

#include "profiles/Catalogue.h"
#include "profiles/OptionLists.h"
#include "profiles/ProfileChoices.h"
#include "profiles/ProfileFile.h"
#include "profiles/Quality.h"
#include "profiles/RememberedOptions.h"
#include "platform/ReportedWrite.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace {

// Copies a box into plain data: every item text, the current index (-1 when nothing is chosen) and
// whether it is enabled, so optionlists can work on the three boxes without touching widgets.
optionlists::ListBox readBox(const QComboBox* box)
{
    optionlists::ListBox l;
    for (int i = 0; i < box->count(); ++i)
        l.items.append(box->itemText(i));
    l.index = box->currentIndex();
    l.enabled = box->isEnabled();
    return l;
}

// Writes a ListBox back. The items are replaced only when their texts differ, so a box whose list
// the profile leaves alone keeps its items; the index and the enabled state are set every time.
void applyBox(QComboBox* box, const optionlists::ListBox& l)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    if (items != l.items) {
        box->clear();
        box->addItems(l.items);
    }
    box->setCurrentIndex(l.index);
    box->setEnabled(l.enabled);
}

} // namespace

ProfileController::ProfileController(MainContext& ctx) : ctx_(ctx)
{
    MainForm& f = ctx_.form;
    // Connected to activated, which Qt emits only for a choice the user makes, so the clear and
    // setCurrentIndex calls of applyBox during SelectProfile never run these handlers.
    QObject::connect(f.cb_size, &QComboBox::activated, f.cb_size, [this] { cb_sizeChange(); });
    QObject::connect(f.cb_videobitrate, &QComboBox::activated, f.cb_videobitrate, [this] { cb_videobitrateChange(); });
    QObject::connect(f.cb_audiobitrate, &QComboBox::activated, f.cb_audiobitrate, [this] { cb_audiobitrateChange(); });
}

void ProfileController::SelectProfile(int p)
{
    AppState& s = ctx_.state;
    // ShowProfileName runs first because it sets ProfileDisplayName, from which the output
    // extension below is taken. SaveProfileOptions must run before applyBoxes, since it stores the
    // boxes as they stand under the profile applied until now.
    ShowProfileName(p);
    SaveProfileOptions(s.AppliedProfileId);
    if (s.MainIni) {
        // A refused write is reported; the selection still goes on, so the boxes never
        // belong to another profile than the name on screen.
        writeOrReport(*s.MainIni, ctx_.prompt, QStringLiteral("profiles"),
                      s.SingleFormatMode ? QStringLiteral("selcetsubindex") : QStringLiteral("mainselcetsubindex"),
                      QString::number(s.ProfileId));
    }

    profilefile::ProfileBlock block;
    QString error;
    // When the block cannot be read, the error is shown and the boxes, ProfileArgs and
    // AppliedProfileId stay as they were; the name on screen and the earlier profile's choices
    // have already been written by then.
    if (!profilefile::ReadProfileBlock(ctx_.programDir + profilefile::FileName, p, &block, &error)) {
        ctx_.prompt.error(error);
        return;
    }

    const bool dvd = ctx_.isDvdEdition();
    const optionlists::Applied applied{s.ProfileId, catalogue::OutputExtension(s.ProfileDisplayName), dvd};
    optionlists::Boxes boxes = readBoxes();
    optionlists::ApplyProfileBlock(boxes, s.VideoBitrateLevels, block, applied);
    applyBoxes(boxes);
    // A block without an argument line keeps the ProfileArgs of the previous profile.
    if (block.argumentLine)
        s.ProfileArgs = *block.argumentLine;

    // The remembered choices come after the block, so they win over the block's own selections,
    // and they are chosen from the lists the block has just put in the boxes.
    LoadProfileOptions(p, dvd);
    // Set only once everything is applied, so the next SelectProfile saves these boxes under p.
    s.AppliedProfileId = p;
    if (ctx_.sources)
        ctx_.sources->RefreshOutputSizes();
}

void ProfileController::ShowProfileName(int p)
{
    AppState& s = ctx_.state;
    // Category c shows programDir + "images/main/c.bmp", e.g. category 3 shows images/main/3.bmp;
    // a category outside 1..14 leaves the current picture as it is.
    if (s.CategoryId >= 1 && s.CategoryId <= 14) {
        const QString path = ctx_.programDir + QStringLiteral("images/main/%1.bmp").arg(s.CategoryId);
        const QImage image = pictures::read(path, ctx_.form.im_mainico->devicePixelRatioF());
        if (!image.isNull()) {
            ctx_.form.im_mainico->setPixmap(QPixmap::fromImage(image));
        } else {
            // A broken installation must not stop the user from choosing a profile: say it
            // once per picture, show none, and go on.
            ctx_.form.im_mainico->clear();
            // The set outlives the call, so a path that keeps failing is reported once per
            // controller, while the label is cleared on every failure.
            if (!reportedPictures_.contains(path)) {
                reportedPictures_.insert(path);
                QImageReader reader(path);
                reader.read();  // for its reason
                // QFile::exists tells a missing file from one that is there but does not decode;
                // only the latter message carries the reader's reason.
                ctx_.prompt.error(QFile::exists(path)
                                      ? QStringLiteral("Cannot load picture \"%1\". %2").arg(path, reader.errorString())
                                      : QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
            }
        }
    }
    if (catalogue::IsNamed(p))
        s.ProfileDisplayName = catalogue::DisplayName(p);
    if (ctx_.ProfilesTextObject) {
        ctx_.ProfilesTextObject->setText(s.ProfileDisplayName);
        ctx_.ProfilesTextObject->redraw();
    }
}

void ProfileController::SaveProfileOptions(int n)
{
    const AppState& s = ctx_.state;
    // Without a per-profile options file nothing is stored and nothing is reported.
    if (!s.ProfileIni)
        return;
    const MainForm& f = ctx_.form;
    // The channel box is stored along with the three boxes that readBoxes covers.
    const remembered::Choices current{f.cb_size->currentIndex(), f.cb_videobitrate->currentIndex(),
                                      f.cb_audiobitrate->currentIndex(), f.cb_channel->currentIndex()};
    if (!remembered::SaveProfileOptions(*s.ProfileIni, n, current))
        ctx_.prompt.error(QStringLiteral("Unable to write to %1").arg(s.ProfileIni->path()));
}

void ProfileController::LoadProfileOptions(int n, bool dvdDefaults)
{
    const AppState& s = ctx_.state;
    const IniFile none(QString{});
    optionlists::Boxes boxes = readBoxes();
    optionlists::SelectRestored(boxes, remembered::LoadProfileOptions(s.ProfileIni ? *s.ProfileIni : none, n, dvdDefaults));
    applyBoxes(boxes);
    // A quality box without a choice applies "Normal" (item 2); it shows it, rather than a blank
    // box. Only where that item is not the last, which would mean another choice.
    const MainForm& f = ctx_.form;
    // With NormalIndex as item 2, the test asks for more than three items: a blank box of four
    // items is set to index 2, while a blank box of three items stays blank, as does any box that
    // already has a choice.
    for (QComboBox* box : {f.cb_videobitrate, f.cb_audiobitrate})
        if (box->currentIndex() < 0 && box->count() > quality::NormalIndex + 1)
            box->setCurrentIndex(quality::NormalIndex);
}

void ProfileController::cb_sizeChange() { optionChanged(); }
void ProfileController::cb_videobitrateChange() { optionChanged(); }
void ProfileController::cb_audiobitrateChange() { optionChanged(); }

void ProfileController::optionChanged()
{
    if (ctx_.picker)
        ctx_.picker->ClosePicker();
    if (ctx_.sources)
        ctx_.sources->RefreshOutputSizes();
}

optionlists::Boxes ProfileController::readBoxes() const
{
    const MainForm& f = ctx_.form;
    return {readBox(f.cb_size), readBox(f.cb_videobitrate), readBox(f.cb_audiobitrate)};
}

void ProfileController::applyBoxes(const optionlists::Boxes& boxes)
{
    const MainForm& f = ctx_.form;
    applyBox(f.cb_size, boxes.size);
    applyBox(f.cb_videobitrate, boxes.video);
    applyBox(f.cb_audiobitrate, boxes.audio);
}
