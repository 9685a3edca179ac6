/*
 * Runs the Cutter dialog, where a row's start and end marks are set while that row plays in the
 * preview. OpenCutter copies the row's cut and full length, builds the window-modal dialog and
 * starts playback. Each edit (a typed time, a nudge, or a mark set from the play position) builds
 * a candidate cut, which offer checks with cut::Problem before it replaces cut_. show then redraws
 * the fields, the length line, the play bar's marked range and the play button's label. Nothing
 * reaches the row until Finish(true) hands the cut to the DVD or file list. Finish, on either
 * outcome, clears the bar's range and the pause point, stops playback and deletes the dialog
 * later.
 */
#include "ui/preview/CutController.h"

#include "sources/Probe.h"
#include "ui/preview/PreviewController.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString TypeTimes = QStringLiteral("The length of this row is unknown: please type the times!");
const QString PlayFirst = QStringLiteral("Please first play the row!");

QString timeText(const std::optional<int64_t>& ms)
{
    // An unset end gives an empty field.
    return ms ? QString::fromStdString(cut::FormatTime(*ms)) : QString();
}

// A typed text as a message may quote it: no control characters.
QString printable(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u' ';
    return text;
}

} // namespace

CutController::CutController(MainContext& ctx, PreviewController& preview) : ctx_(ctx), preview_(preview) {}

// Finish sets dialog_ to null and schedules the deletion itself, so this deletes only a dialog
// still open when the controller goes.
CutController::~CutController()
{
    delete dialog_;
}

void CutController::OpenCutter(int row)
{
    const QVector<Toriginalinfo>& infos = ctx_.state.SourceInfos;
    // Only one Cutter at a time; a row with no source record or no list item is refused.
    if (dialog_ || row < 0 || row >= infos.size() || row >= ctx_.form.lv->topLevelItemCount())
        return;
    row_ = row;
    // Left unset when the row's length is unknown; the marks must then be typed.
    fullMs_ = sources::FullLengthMs(infos[row]);
    cut_ = infos[row].Cut;
    build();
    show();
    // open() shows the dialog window-modal and returns at once, so playback can start behind it.
    dialog_->open();
    // The row plays at once: marks are set while watching.
    startPlaying();
}

void CutController::build()
{
    auto* d = new QDialog(ctx_.form.window);
    dialog_ = d;
    d->setObjectName(QStringLiteral("Tfm_cut"));
    d->setWindowTitle(QStringLiteral("Cutter"));
    d->setAccessibleName(QStringLiteral("Cutter"));
    if (!ctx_.dialogStyleSheet.isEmpty())
        d->setStyleSheet(ctx_.dialogStyleSheet);
    d->setWindowModality(Qt::WindowModal);
    auto* grid = new QGridLayout(d);

    caption_ = new QLabel(d);
    caption_->setObjectName(QStringLiteral("cut_caption"));
    QTreeWidgetItem* item = ctx_.form.lv->topLevelItem(row_);
    const QString full = fullMs_ ? QString::fromStdString(cut::FormatTime(*fullMs_)) : QStringLiteral("unknown");
    // The row name is passed through printable, so a control character in it shows as a space
    // rather than breaking the caption.
    caption_->setText(QStringLiteral("%1  (length %2)").arg(printable(item->text(0).trimmed()), full));
    grid->addWidget(caption_, 0, 0, 1, 7);

    auto button = [d](const QString& text, const QString& name, const QString& accessible, auto slot) {
        auto* b = new QPushButton(text, d);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        // With auto-default off, Enter in a time field ends the editing without pressing a button.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, d, slot);
        return b;
    };
    const struct {
        End which;
        const char* label;
        const char* name;
        const char* set;
        const char* key;
    } ends[] = {{End::Start, "&Start", "start", "Set Start (I)", "I"}, {End::End, "&End", "end", "Set End (O)", "O"}};
    int line = 1;
    for (const auto& e : ends) {
        const QString word = QString::fromLatin1(e.name);
        const QString title = word.left(1).toUpper() + word.mid(1);
        auto* label = new QLabel(QString::fromLatin1(e.label), d);
        auto* edit = new QLineEdit(d);
        edit->setObjectName(QStringLiteral("cut_") + word);
        edit->setAccessibleName(title);
        edit->setPlaceholderText(QStringLiteral("HH:MM:SS.mmm"));
        edit->setToolTip(QStringLiteral("Type the %1 as HH:MM:SS.mmm and press Enter").arg(word));
        label->setBuddy(edit);
        (e.which == End::Start ? start_ : end_) = edit;
        const End which = e.which;
        // editingFinished fires on Enter and also when the field loses focus, so leaving a field
        // applies its text.
        connect(edit, &QLineEdit::editingFinished, this, [this, which] { Typed(which); });
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        const struct {
            const char* text;
            const char* what;
            qint64 frames, ms;
        } nudges[] = {{"-1 s", "back one second", 0, -1000}, {"-1 frame", "back one frame", -1, 0},
                      {"+1 frame", "on one frame", 1, 0}, {"+1 s", "on one second", 0, 1000}};
        int column = 2;
        for (const auto& n : nudges) {
            const qint64 frames = n.frames, ms = n.ms;
            // The four nudges are numbered 0 to 3 in their object names, from their columns 2 to
            // 5.
            QPushButton* b = button(QString::fromLatin1(n.text), QStringLiteral("cut_%1_%2").arg(word).arg(column - 2),
                                    QStringLiteral("%1 %2").arg(title, QLatin1String(n.what)),
                                    [this, which, frames, ms] { Nudge(which, ms + frames * FrameMs()); });
            b->setToolTip(QStringLiteral("Move the %1 %2").arg(word, QLatin1String(n.what)));
            grid->addWidget(b, line, column++);
        }
        QPushButton* set = button(QString::fromLatin1(e.set), QStringLiteral("cut_set_") + word,
                                  QStringLiteral("Set %1 at the play position").arg(title), [this, which] { SetFromPosition(which); });
        set->setToolTip(QStringLiteral("The %1 is where the preview is now (key %2)").arg(word, QLatin1String(e.key)));
        grid->addWidget(set, line, column);
        // The keys act everywhere in the dialog except while a time is typed.
        auto* key = new QShortcut(QKeySequence(QLatin1String(e.key)), d);
        connect(key, &QShortcut::activated, this, [this, which] { SetFromPosition(which); });
        ++line;
    }

    length_ = new QLabel(d);
    length_->setObjectName(QStringLiteral("cut_length"));
    grid->addWidget(length_, line++, 0, 1, 7);

    auto* row = new QHBoxLayout;
    playPause_ = button(QStringLiteral("Pause"), QStringLiteral("cut_playpause"), QStringLiteral("Play or pause the preview"),
                        [this] { PlayPause(); });
    QPushButton* playCut = button(QStringLiteral("Play Cut"), QStringLiteral("cut_play"), QStringLiteral("Play Cut"), [this] { PlayCut(); });
    QPushButton* clear = button(QStringLiteral("Clear Cut"), QStringLiteral("cut_clear"), QStringLiteral("Clear Cut"), [this] { ClearCut(); });
    QPushButton* ok = button(QStringLiteral("OK"), QStringLiteral("cut_ok"), QStringLiteral("OK"), [this] { Finish(true); });
    QPushButton* cancel = button(QStringLiteral("Cancel"), QStringLiteral("cut_cancel"), QStringLiteral("Cancel"), [this] { Finish(false); });
    playCut->setToolTip(QStringLiteral("Play from the start to the end of the cut"));
    clear->setToolTip(QStringLiteral("Convert the whole row again"));
    row->addWidget(playPause_);
    row->addWidget(playCut);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, line, 0, 1, 7);
    // Escape and the window's close button cancel, as Cancel does.
    connect(d, &QDialog::rejected, this, [this] {
        if (dialog_ && row_ >= 0)
            Finish(false);
    });
    d->adjustSize();
    // Beside the preview panel, so that the picture stays in view.
    const QRect panel(ctx_.form.pl_play->mapTo(ctx_.form.window, QPoint(0, 0)), ctx_.form.pl_play->size());
    // The dialog's right edge sits 12 px left of the panel, with its left edge clamped to the
    // window's left.
    const QPoint at = ctx_.form.window->mapToGlobal(QPoint(std::max(0, panel.left() - d->width() - 12), panel.top()));
    d->move(at);
}

void CutController::show()
{
    start_->setText(timeText(cut_.startMs));
    end_->setText(timeText(cut_.endMs));
    const std::optional<int64_t> length = cut::LengthMs(cut_, fullMs_);
    length_->setText(cut_.isSet() ? QStringLiteral("Cut length: %1").arg(length ? timeText(length) : QStringLiteral("to the end"))
                                  : QStringLiteral("No cut: the whole row is converted"));
    if (SkinObject* bar = ctx_.PlayBarObject) {
        auto scale = [this](const std::optional<int64_t>& ms) {
            // Bar positions run to 10000. A start of 30000 ms in a 120000 ms row gives 2500; a
            // time past the end clamps to 10000, and an unknown length gives -1.
            return ms && fullMs_ && *fullMs_ > 0 ? int(std::min<int64_t>(*ms * 10000 / *fullMs_, 10000)) : -1;
        };
        // With no cut both ends are -1 and the range clears; an open start draws from 0, and an
        // open end runs to 10000 when the length is known.
        const int from = cut_.isSet() ? (cut_.startMs ? scale(cut_.startMs) : 0) : -1;
        const int to = cut_.isSet() ? (cut_.endMs ? scale(cut_.endMs) : (fullMs_ ? 10000 : -1)) : -1;
        bar->setRange(from, to);
    }
    if (playPause_)
        playPause_->setText(ctx_.state.IsPlaying && !ctx_.state.IsPaused ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

bool CutController::offer(const cut::Cut& candidate)
{
    // A returned reason refuses the candidate, and cut_ stays as it was.
    if (const std::optional<std::string> why = cut::Problem(candidate, fullMs_)) {
        ctx_.prompt.warn(QString::fromStdString(*why));
        show();  // the fields show the cut as it stands
        return false;
    }
    cut_ = candidate;
    show();
    return true;
}

std::optional<int64_t> CutController::positionMs() const
{
    if (!ctx_.state.IsPlaying || preview_.PositionSeconds() < 0)
        return std::nullopt;
    // Seconds are rounded to whole milliseconds: 12.3456 s gives 12346.
    return int64_t(std::llround(preview_.PositionSeconds() * 1000));
}

qint64 CutController::FrameMs() const
{
    const double fps = preview_.player().property("container-fps").toDouble();
    // A rate outside 1 to 1000 falls back to 40 ms; 29.97 fps gives 33 ms.
    return fps > 1 && fps < 1000 ? std::max<qint64>(1, qint64(std::llround(1000.0 / fps))) : 40;
}

void CutController::SetFromPosition(End which)
{
    // Without a known length, a mark from the play position cannot be checked against the row's
    // end.
    if (!fullMs_) {
        ctx_.prompt.warn(TypeTimes);
        return;
    }
    const std::optional<int64_t> at = positionMs();
    if (!at) {
        ctx_.prompt.warn(PlayFirst);
        return;
    }
    cut::Cut candidate = cut_;
    (which == End::Start ? candidate.startMs : candidate.endMs) = std::min(*at, *fullMs_);
    offer(candidate);
}

void CutController::Nudge(End which, qint64 deltaMs)
{
    cut::Cut candidate = cut_;
    std::optional<int64_t>& end = which == End::Start ? candidate.startMs : candidate.endMs;
    // An open end moves from where it stands: the beginning, or the row's end.
    const int64_t from = end ? *end : which == End::Start ? 0 : fullMs_.value_or(positionMs().value_or(0));
    end = std::max<int64_t>(0, from + deltaMs);
    if (fullMs_ && *end > *fullMs_)
        end = *fullMs_;
    if (offer(candidate))
        preview_.SeekTo(double(*end) / 1000.0);  // the frame the time now names
}

void CutController::Typed(End which)
{
    // editingFinished may still arrive as the dialog closes and focus leaves the field; by then
    // Finish has cleared these.
    if (!dialog_ || row_ < 0)
        return;
    QLineEdit* edit = which == End::Start ? start_ : end_;
    const QString text = edit->text().trimmed();
    cut::Cut candidate = cut_;
    std::optional<int64_t>& end = which == End::Start ? candidate.startMs : candidate.endMs;
    if (text.isEmpty()) {
        end.reset();  // an empty field leaves that end open
    } else {
        std::string why;
        // On failure, why holds the parser's message, and show puts the field back to the current
        // cut.
        const std::optional<int64_t> ms = cut::ParseTime(printable(text).toStdString(), &why);
        if (!ms) {
            ctx_.prompt.warn(QString::fromStdString(why));
            show();
            return;
        }
        end = *ms;
    }
    // Unchanged text, as when focus leaves an untouched field, neither warns nor seeks.
    if (candidate == cut_)
        return;
    // A cleared end accepts the cut but gives nothing to seek to.
    if (offer(candidate) && end)
        preview_.SeekTo(double(*end) / 1000.0);
}

void CutController::startPlaying()
{
    // Play runs until the playback ends; the dialog keeps working meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (!dialog_ || ctx_.state.IsPlaying)
            return;
        show();
        if (ctx_.isDvdEdition())
            ctx_.preview->PreviewDvdRow();
        else
            ctx_.preview->PreviewFileRow();
        // The preview call returns once playback ends, so this second show resets the play
        // button's label.
        show();
    });
}

void CutController::PlayPause()
{
    if (ctx_.state.IsPlaying)
        ctx_.preview->TogglePause();
    else
        startPlaying();
    show();
}

void CutController::PlayCut()
{
    const double from = double(cut_.startMs.value_or(0)) / 1000.0;
    // An open start plays from 0; an open end gives -1, the value Finish also passes to clear the
    // pause point.
    const double to = cut_.endMs ? double(*cut_.endMs) / 1000.0 : -1;
    auto go = [this, from, to] {
        preview_.SeekTo(from);
        preview_.PauseAt(to);
        if (ctx_.state.IsPaused)
            ctx_.preview->TogglePause();
        show();
    };
    // While a row plays, the seek and pause point apply at once.
    if (ctx_.state.IsPlaying) {
        go();
        return;
    }
    startPlaying();
    // Runs inside the playback just started: the seek waits for the source to load.
    QTimer::singleShot(0, this, go);
}

void CutController::ClearCut()
{
    // An empty cut converts the whole row; it reaches the row only on OK.
    cut_ = {};
    show();
}

void CutController::Finish(bool accepted)
{
    if (!dialog_ || row_ < 0)
        return;
    const int row = row_;
    // row_ is cleared first, so the rejected handler and Typed, which may be reached while the
    // dialog closes, see the Cutter as finished.
    row_ = -1;
    if (accepted) {
        // In the DVD edition the cut goes to the DVD list, which redraws the row's Time and size;
        // otherwise it goes to the file list.
        if (ctx_.isDvdEdition() && ctx_.dvd)
            ctx_.dvd->SetRowCut(row, cut_);
        else if (ctx_.sources)
            ctx_.sources->SetRowCut(row, cut_);
    }
    if (SkinObject* bar = ctx_.PlayBarObject)
        bar->setRange(-1, -1);
    // The pause point is cleared on both outcomes, so later previews play through.
    preview_.PauseAt(-1);
    if (ctx_.state.IsPlaying)
        ctx_.preview->StopPreview();
    QDialog* d = dialog_;
    dialog_ = nullptr;
    d->hide();
    // deleteLater rather than delete, since Finish may run from a signal of the dialog's own
    // buttons.
    d->deleteLater();
}
