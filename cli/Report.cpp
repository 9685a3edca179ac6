/*
 * Tells the progress of a run in one of three forms, fixed when the Report is made (FormFor picks
 * it). JSON form writes each event as one compact object per line through json(), which also
 * escapes DEL and the C1 controls. Lines form writes plain lines, with progress limited to one
 * line per tenth. Terminal form keeps a block of live lines (live_ and batchLine_) at the bottom
 * of the screen: every line() or warn() first erases the block with clearBlock and then draws it
 * again below the new text, so messages scroll above it. names_ and outputs_ are filled by named()
 * and started() and are read by held(), progressed() and ended().
 */
#include "cli/Report.h"

#include "cli/Shown.h"
#include "convert/FreeSpace.h"
#include "platform/FileNames.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {
namespace {

// The block is redrawn at most this often; a terminal over SSH must not drown in escapes.
constexpr int RedrawMs = 100;

// One line of JSON with no trailing line end; json() adds the line end.
QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Five characters wide with one decimal, then "%": 42.0 gives " 42.0%" and 100 gives "100.0%"; an
// unknown percentage gives an empty text.
QString percentText(std::optional<double> percent)
{
    return percent ? QStringLiteral("%1%").arg(*percent, 5, 'f', 1) : QString();
}

// Zero-padded hours, minutes and seconds: 3725 gives "01:02:05". Hours past 99 simply take more
// digits.
QString clock(qint64 s)
{
    return QStringLiteral("%1:%2:%3").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// --json wins even on a terminal; otherwise the test is whether `fd` is a terminal.
Report::Form FormFor(bool json, int fd)
{
    if (json)
        return Report::Form::Json;
    return isatty(fd) ? Report::Form::Terminal : Report::Form::Lines;
}

Report::Report(Form form, std::FILE* out, std::FILE* err) : form_(form), out_(out), err_(err)
{
    sinceDraw_.start();
    clock_.start();
}

void Report::json(const QByteArray& raw)
{
    // JSON escapes the C0 controls; DEL and the C1 controls (U+0080..U+009F, which some
    // terminals obey) are escaped here too, so a stream read on a terminal stays inert.
    QByteArray object;
    object.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const auto next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0;
        if (c == 0x7f) {
            object += "\\u007f";
        } else if (c == 0xc2 && next >= 0x80 && next < 0xa0) {
            object += "\\u00" + QByteArray::number(next, 16);
            ++i;
        } else {
            object += char(c);
        }
    }
    std::fwrite(object.constData(), 1, size_t(object.size()), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

// In terminal form the block is erased first and then redrawn with force, so the new text stays
// above the block instead of landing inside it.
void Report::line(const QString& text)
{
    if (form_ == Form::Terminal)
        clearBlock();
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out_);
    std::fflush(out_);
    if (form_ == Form::Terminal)
        redraw(true);
}

// Standard error can share the screen with the block, so the block is cleared here too.
void Report::warn(const QString& text)
{
    if (form_ == Form::Terminal)
        clearBlock();
    std::fprintf(err_, "videoconverter-cli: %s\n", Printable(text).toUtf8().constData());
    std::fflush(err_);
    if (form_ == Form::Terminal)
        redraw(true);
}

// The warning goes to standard error in every form; the JSON form also gets a notAdded event.
void Report::notAdded(const QString& input, const QString& reason)
{
    warn(QStringLiteral("not added: %1 (%2)").arg(ShownName(input), reason));
    if (form_ == Form::Json)
        json(compact({{QStringLiteral("event"), QStringLiteral("notAdded")},
                      {QStringLiteral("input"), filenames::forDisplay(input)},
                      {QStringLiteral("reason"), reason}}));
}

// Lets held() name a job by its input before it has started; started() replaces the name with one
// built from the output.
void Report::named(int job, int jobs, const QString& input)
{
    names_[job] = QStringLiteral("[%1/%2] %3").arg(job).arg(jobs).arg(ShownName(input));
}

void Report::held(int job, const QString& why, int checkSeconds)
{
    const QString action = QStringLiteral("free some space there and the batch goes on by itself (checked every %1 s); "
                                          "Ctrl+C stops it, --no-wait fails such a job instead")
                               .arg(checkSeconds);
    warn(QStringLiteral("held before %1: %2; %3").arg(names_.value(job), why, action));
    if (form_ == Form::Json)
        json(compact({{QStringLiteral("event"), QStringLiteral("held")},
                      {QStringLiteral("job"), job},
                      {QStringLiteral("reason"), why},
                      {QStringLiteral("action"), action}}));
}

void Report::resumed()
{
    warn(QStringLiteral("there is room again: the batch goes on"));
    if (form_ == Form::Json)
        json(compact({{QStringLiteral("event"), QStringLiteral("resumed")}}));
}

// Records the output and the start time that ended() uses for the size written and the seconds
// taken. In terminal form the job gets a row at "  0.0%", which is drawn at once.
void Report::started(int job, int jobs, const QString& input, const QString& output)
{
    jobs_ = jobs;
    const QString name = QStringLiteral("[%1/%2] %3").arg(job).arg(jobs).arg(ShownName(output));
    names_[job] = name;
    outputs_[job] = {output, clock_.elapsed()};
    switch (form_) {
    case Form::Json:
        json(compact({{QStringLiteral("event"), QStringLiteral("started")},
                      {QStringLiteral("job"), job},
                      {QStringLiteral("jobs"), jobs},
                      {QStringLiteral("input"), filenames::forDisplay(input)},
                      {QStringLiteral("output"), filenames::forDisplay(output)}}));
        break;
    case Form::Lines:
        line(QStringLiteral("started %1 <- %2").arg(name, ShownName(input)));
        break;
    case Form::Terminal:
        live_[job] = {name, QStringLiteral("  0.0%")};
        redraw(true);
        break;
    }
}

// JSON skips an event when the job's seconds have not changed since the last one. Lines writes one
// line per tenth of the percentage; without a percentage it counts whole minutes instead (125 s is
// 2), kept in the same map. Terminal updates only jobs still in live_ and redraws at most every
// RedrawMs, leaving the latest state marked dirty for flush().
void Report::progressed(int job, std::optional<double> percent, qint64 seconds)
{
    switch (form_) {
    case Form::Json: {
        if (lastSeconds_.value(job, -1) == seconds)
            break;  // the transcoder's lines come faster than its clock moves
        lastSeconds_[job] = seconds;
        QJsonObject o{{QStringLiteral("event"), QStringLiteral("progress")},
                      {QStringLiteral("job"), job},
                      {QStringLiteral("seconds"), seconds}};
        o.insert(QStringLiteral("percent"), percent ? QJsonValue(*percent) : QJsonValue());
        json(compact(o));
        break;
    }
    case Form::Lines: {
        // One line per tenth reached, so a log stays short.
        const int tenth = percent ? int(*percent / 10) : int(seconds / 60);
        if (lastTenth_.value(job, -1) == tenth)
            break;
        lastTenth_[job] = tenth;
        line(QStringLiteral("progress %1 %2").arg(names_.value(job), percent ? percentText(percent).trimmed() : clock(seconds)));
        break;
    }
    case Form::Terminal:
        if (live_.contains(job)) {
            live_[job].state = percent ? percentText(percent) : clock(seconds);
            dirty_ = true;
            redraw(false);
        }
        break;
    }
}

// Each form repeats nothing. JSON skips an event equal to the last one, Lines writes one line per
// tenth (batchTenth_ starts at -1, so the first call always writes), and Terminal redraws only
// when the text changed.
void Report::batch(double percent, const QString& remainingText, std::optional<qint64> remainingSec)
{
    const QString text = QStringLiteral("batch %1  %2").arg(percentText(percent), remainingText);
    switch (form_) {
    case Form::Json: {
        QJsonObject o{{QStringLiteral("event"), QStringLiteral("batch")},
                      {QStringLiteral("percent"), percent},
                      {QStringLiteral("remaining"), remainingText}};
        o.insert(QStringLiteral("remainingSeconds"), remainingSec ? QJsonValue(*remainingSec) : QJsonValue());
        const QByteArray event = compact(o);
        if (event != batchJson_)
            json(event);
        batchJson_ = event;
        break;
    }
    case Form::Lines:
        if (int(percent / 10) != batchTenth_) {
            batchTenth_ = int(percent / 10);
            line(text);
        }
        break;
    case Form::Terminal:
        if (batchLine_ != text) {
            batchLine_ = text;
            dirty_ = true;
            redraw(false);
        }
        break;
    }
}

// The job is taken out of live_ first, so the block drawn again by line() no longer shows it. A
// failure is named on standard error in every form. `words` is indexed by End, so its order must
// follow Finished, Failed, Stopped.
void Report::ended(int job, End end, const QString& reason)
{
    const QString name = names_.value(job);
    live_.remove(job);
    static const char* words[] = {"finished", "failed", "stopped"};
    if (end == End::Failed) {
        if (form_ == Form::Terminal)
            clearBlock();
        std::fprintf(err_, "videoconverter-cli: failed: %s (%s)\n", name.toUtf8().constData(),
                     Printable(reason).toUtf8().constData());
        std::fflush(err_);
    }
    // A finished job tells what it wrote and how long it took.
    const auto [output, startMs] = outputs_.value(job, {QString(), clock_.elapsed()});
    const qint64 bytes = end == End::Finished ? QFileInfo(output).size() : 0;
    const double seconds = double(clock_.elapsed() - startMs) / 1000.0;
    switch (form_) {
    case Form::Json: {
        QJsonObject o{{QStringLiteral("event"), QLatin1String(words[int(end)])}, {QStringLiteral("job"), job}};
        if (end == End::Failed)
            o.insert(QStringLiteral("reason"), reason);
        if (end == End::Finished) {
            o.insert(QStringLiteral("output"), filenames::forDisplay(output));
            o.insert(QStringLiteral("bytes"), bytes);
            // Rounded to one decimal: 12.34 s becomes 12.3.
            o.insert(QStringLiteral("seconds"), std::round(seconds * 10) / 10);
        }
        json(compact(o));
        break;
    }
    case Form::Lines:
    case Form::Terminal:
        line(end == End::Finished ? QStringLiteral("%1 %2 (%3 in %4 s)")
                                        .arg(QLatin1String(words[int(end)]), name, convert::BytesText(bytes))
                                        .arg(seconds, 0, 'f', 1)
                                  : QStringLiteral("%1 %2").arg(QLatin1String(words[int(end)]), name));
        break;
    }
}

// JSON ends with the done event alone. The other forms empty the block first, so the last line
// leaves nothing drawn below it.
void Report::done(const Summary& s, int exitCode)
{
    if (form_ == Form::Json) {
        json(compact({{QStringLiteral("event"), QStringLiteral("done")},
                      {QStringLiteral("finished"), s.finished},
                      {QStringLiteral("failed"), s.failed},
                      {QStringLiteral("stopped"), s.stopped},
                      {QStringLiteral("notStarted"), s.notStarted},
                      {QStringLiteral("notAdded"), s.notAdded},
                      {QStringLiteral("exitCode"), exitCode}}));
        return;
    }
    live_.clear();
    batchLine_.clear();
    line(QStringLiteral("done: %1 finished, %2 failed, %3 stopped, %4 not started, %5 not added")
             .arg(s.finished).arg(s.failed).arg(s.stopped).arg(s.notStarted).arg(s.notAdded));
}

void Report::flush()
{
    if (form_ == Form::Terminal && dirty_)
        redraw(true);
}

// Erases the block before the program stops and marks it dirty, so the next flush() draws it
// again.
void Report::suspend()
{
    if (form_ != Form::Terminal)
        return;
    clearBlock();
    std::fflush(out_);
    dirty_ = true;
}

// Asks the terminal behind `out_` for its width. When that fails, or the width is 10 columns or
// less, 80 is used.
int Report::width() const
{
    winsize ws{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 10)
        return ws.ws_col;
    return 80;
}

// Moves the cursor to the start of the line, up `drawn_` lines, and erases to the end of the
// screen; with 3 lines drawn that is "\r\x1b[3A\x1b[J".
void Report::clearBlock()
{
    if (drawn_ > 0) {
        const QByteArray up = "\r\x1b[" + QByteArray::number(drawn_) + "A\x1b[J";
        std::fwrite(up.constData(), 1, size_t(up.size()), out_);
    }
    drawn_ = 0;
}

// Unforced calls are skipped within RedrawMs of the last draw. Each line ends with an erase to the
// end of the line, which removes what is left of a longer earlier text.
void Report::redraw(bool force)
{
    if (form_ != Form::Terminal || (!force && sinceDraw_.elapsed() < RedrawMs))
        return;
    clearBlock();
    // Each line is cut to the terminal's width in screen columns: a wrapped line would break
    // the count of lines to go back up.
    const int w = width() - 1;
    QByteArray block;
    auto add = [&](const QString& text) {
        block += FitColumns(text, w).toUtf8() + "\x1b[K\n";
        ++drawn_;
    };
    for (auto it = live_.cbegin(); it != live_.cend(); ++it)
        add(it->state + u' ' + it->name);
    // The batch line is shown only while some job is running.
    if (!batchLine_.isEmpty() && !live_.isEmpty())
        add(batchLine_);
    std::fwrite(block.constData(), 1, size_t(block.size()), out_);
    std::fflush(out_);
    dirty_ = false;
    sinceDraw_.restart();
}

} // namespace cli
