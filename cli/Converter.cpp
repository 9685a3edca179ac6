#include "cli/Converter.h"

#include "cli/Choices.h"
#include "cli/ShellQuote.h"
#include "cli/Shown.h"
#include "convert/CommandBuilder.h"
#include "convert/DvdJob.h"
#include "dvd/ProcessIfoReader.h"
#include "platform/FileNames.h"
#include "profiles/ProfileFile.h"
#include "sources/Inputs.h"
#include "sources/Probe.h"
#include "transcoder/Run.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

int signalPipe[2] = {-1, -1};

void onSignalRaised(int sig)
{
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

void print(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

std::optional<intputrec> Rows::jobFor(int row, const convert::JobSettings& settings, QString* whyNot)
{
    const Row& r = rows[size_t(row)];
    if (r.dvd)
        return dvd::DvdJob(settings, *r.dvd, r.source, r.caption, whyNot);
    return convert::FileJob(settings, r.source, r.caption, whyNot);
}

bool Converter::catchSignals()
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = onSignalRaised;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Ctrl+Z too: the transcoders run in process groups of their own, which the terminal's stop
    // does not reach; they are held first, then the program stops itself.
    return sigaction(SIGINT, &sa, nullptr) == 0 && sigaction(SIGTERM, &sa, nullptr) == 0
           && sigaction(SIGTSTP, &sa, nullptr) == 0;
}

Converter::Converter(Options options, QString programDir)
    : o_(std::move(options)),
      programDir_(std::move(programDir)),
      encoder_(programDir_ + QStringLiteral("register.dat")),
      report_(o_.dryRun ? Report::Form::Lines : FormFor(o_.json, fileno(stdout)), stdout, stderr)
{
    clock_.start();
    if (signalPipe[0] >= 0) {
        signals_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(signals_, &QSocketNotifier::activated, this, &Converter::onSignal);
    }
}

Converter::~Converter() = default;

int Converter::usage(const QString& error)
{
    std::fprintf(stderr, "videoconverter-cli: %s\n%s", error.toUtf8().constData(), UsageText().toUtf8().constData());
    return Usage;
}

bool Converter::chooseProfile(QString* error)
{
    const bool dvdEdition = o_.dvdFolder.has_value();
    int p = 1;  // the first start's profile of the general and the DVD editions alike
    if (o_.profile) {
        const std::optional<int> chosen = ResolveProfile(*o_.profile, error);
        if (!chosen)
            return false;
        p = *chosen;
    }
    std::optional<optionlists::ProfileChoices> c =
        optionlists::FirstStartChoices(programDir_ + profilefile::FileName, p, dvdEdition, error);
    if (!c)
        return false;
    if (!ApplyItems(*c, {o_.size, o_.videoQuality, o_.audioQuality}, error))
        return false;
    choices_ = *c;
    settings_.profile = AppliedProfileOf(choices_);
    settings_.boxes = optionlists::SnapshotOf(choices_.boxes);
    settings_.dvdEdition = dvdEdition;
    settings_.encoderPath = encoder_;
    settings_.workDir = programDir_;
    return true;
}

int Converter::run()
{
    QString error;
    if (!chooseProfile(&error)) {
        // A profile file that cannot be read is the installation's fault, not the user's.
        if (error.startsWith(QLatin1String("Cannot open file")) || error.startsWith(QLatin1String("Cannot read"))) {
            report_.warn(error);
            return SomeFailed;
        }
        return usage(error);
    }
    if (!transcoder::EncoderUsable(encoder_)) {
        report_.warn(transcoder::EncoderUnavailableText(encoder_));
        return SomeFailed;
    }
    // The output folder is checked before any source is probed: a folder that cannot be made
    // fails the run at once, not after minutes of probing. It is made only once there is
    // something to write into it, as the window makes it for a job; a dry run makes nothing.
    std::optional<QString> folder;
    if (!o_.listTitles) {
        folder = command::CheckOutputFolder(o_.outputFolder.value_or(QString()), &error);
        if (!folder) {
            report_.warn(error);
            return SomeFailed;
        }
    }
    if (o_.dvdFolder) {
        const int listed = listDvd();
        if (listed != Ok || signal_)
            return signal_ ? stoppedEarly() : listed;
        if (!pickDvdRows(&error))
            return usage(error);
        if (o_.listTitles && o_.json) {
            QJsonArray rows;
            for (int r = 0; r < dvdList_.rowCount(); ++r) {
                const dvd::ListedRow& row = dvdList_.Rows[r];
                const dvd::TIFOSelint& set = dvdList_.TitleSets[dvd::TitleSetOfRow(dvdList_, r)];
                rows.append(QJsonObject{{QStringLiteral("number"), r + 1},
                                        {QStringLiteral("caption"), row.caption.trimmed()},
                                        {QStringLiteral("chapter"), row.caption.startsWith(u' ')},
                                        {QStringLiteral("size"), row.frameSize},
                                        {QStringLiteral("seconds"), row.seconds},
                                        {QStringLiteral("length"), dvd::SecondsToHms(row.seconds)},
                                        {QStringLiteral("audio"), QJsonArray::fromStringList(set.AudioDescs)},
                                        {QStringLiteral("subtitles"), QJsonArray::fromStringList(set.SubPicDescs)}});
            }
            print(QJsonDocument(rows).toJson(QJsonDocument::Compact) + '\n');
            return Ok;
        }
        if (o_.listTitles) {
            for (int r = 0; r < dvdList_.rowCount(); ++r) {
                const dvd::ListedRow& row = dvdList_.Rows[r];
                const dvd::TIFOSelint& set = dvdList_.TitleSets[dvd::TitleSetOfRow(dvdList_, r)];
                // The descriptions come from the disc's tables: nothing of them reaches the
                // terminal raw.
                print(QStringLiteral("%1\t%2\t%3\t%4\taudio: %5\tsubtitles: %6\n")
                          .arg(r + 1).arg(Printable(row.caption), Printable(row.frameSize), dvd::SecondsToHms(row.seconds),
                                          Printable(set.AudioDescs.join(QStringLiteral(", "))),
                                          Printable(set.SubPicDescs.join(QStringLiteral(", "))))
                          .toUtf8());
            }
            return Ok;
        }
    } else {
        addInputs();
        if (signal_)
            return stoppedEarly();
    }
    if (rows_.rows.empty()) {
        report_.warn(QStringLiteral("nothing to convert"));
        return SomeFailed;
    }
    if (!o_.dryRun) {
        folder = command::PrepareOutputFolder(o_.outputFolder.value_or(QString()), &error);
        if (!folder) {
            report_.warn(error);
            return SomeFailed;
        }
    }
    settings_.outputFolder = *folder;
    return o_.dryRun ? dryRun() : convert();
}

void Converter::addFile(const QString& path)
{
    const convert::SourceProbe::Result probed = probe_.run(encoder_, path, programDir_);
    if (signal_ || probed.aborted)
        return;
    if (!probed.record) {
        ++notAdded_;
        report_.notAdded(path, probed.reason);
        return;
    }
    rows_.rows.push_back({*probed.record, sources::CaptionOf(path), path, std::nullopt});
}

void Converter::addInputs()
{
    // The general edition's first start: the single-format direction, no edition filter.
    constexpr bool singleFormatMode = true;
    for (const QString& input : std::as_const(o_.inputs)) {
        const QString path = sources::ArgumentPath(input);
        if (QFileInfo(path).isDir()) {
            const std::optional<QStringList> files = sources::FolderEntries(path, singleFormatMode, QString());
            if (!files) {
                ++notAdded_;
                report_.notAdded(path, sources::FolderUnreadable);
                continue;
            }
            if (files->isEmpty())
                report_.warn(QStringLiteral("%1 holds no video that \"Add Folder\" takes").arg(ShownName(path)));
            for (const QString& f : *files) {
                addFile(f);
                if (signal_)
                    return;
            }
        } else {
            // A name that is not UTF-8 is refused as the window refuses it, once it is known to
            // exist: the toolkit's own look-up cannot find it.
            struct stat st {};
            if (filenames::hasStrayBytes(path) && ::lstat(filenames::toBytes(path).constData(), &st) == 0) {
                ++notAdded_;
                report_.notAdded(path, filenames::NotUtf8Reason);
                continue;
            }
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
                ++notAdded_;
                report_.notAdded(path, QStringLiteral("no such file or folder"));
                continue;
            }
            addFile(path);
        }
        if (signal_)
            return;
    }
}

int Converter::listDvd()
{
    // Each title set is read by dvd-info in a process of its own, as the window reads it.
    dvd::ProcessIfoReader reader(programDir_ + QStringLiteral("dvd-info"), [] { QCoreApplication::processEvents(); });
    const bool found = dvd::FindTitleSets(reader, sources::ArgumentPath(*o_.dvdFolder), !o_.chapters, dvdList_,
                                          [] { QCoreApplication::processEvents(); });
    for (const QString& why : reader.refusals())
        report_.warn(QStringLiteral("title set left out: %1").arg(why));
    if (!found) {
        report_.warn(QStringLiteral("Can't find DVD disc.") + u' ' + ShownName(*o_.dvdFolder));
        return SomeFailed;
    }
    return Ok;
}

bool Converter::pickDvdRows(QString* error)
{
    QList<int> picked;
    if (o_.titles) {
        for (const int n : std::as_const(*o_.titles)) {
            if (n > dvdList_.rowCount()) {
                *error = QStringLiteral("--titles: the DVD lists %1 rows (see --list-titles), there is no row %2")
                             .arg(dvdList_.rowCount()).arg(n);
                return false;
            }
            picked << n - 1;
        }
    } else {
        for (int r = 0; r < dvdList_.rowCount(); ++r)
            picked << r;
    }
    for (const int r : std::as_const(picked)) {
        dvd::TConvertInfo info = dvdList_.DvdRowInfos[r];
        const dvd::TIFOSelint& set = dvdList_.TitleSets[dvd::TitleSetOfRow(dvdList_, r)];
        // A stream is named by its id as the listing shows it ("0x80"); it must be one of the
        // row's title set.
        const std::pair<const std::optional<QString>&, std::pair<const QStringList*, QString dvd::TConvertInfo::*>> streams[] = {
            {o_.audioStream, {&set.AudioDescs, &dvd::TConvertInfo::AudioId}},
            {o_.subtitleStream, {&set.SubPicDescs, &dvd::TConvertInfo::SubtitleId}},
        };
        for (const auto& [given, where] : streams) {
            if (!given)
                continue;
            if (where.second == &dvd::TConvertInfo::SubtitleId
                && (given->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || *given == QLatin1String("0"))) {
                info.SubtitleId = QStringLiteral("0");
                continue;
            }
            QStringList ids;
            bool found = false;
            for (const QString& desc : *where.first) {
                const QString id = dvd::StreamIdOf(desc);
                ids << id;
                if (id.compare(*given, Qt::CaseInsensitive) == 0) {
                    info.*(where.second) = id;
                    found = true;
                }
            }
            if (!found) {
                *error = QStringLiteral("%1 has no %2 stream %3; it has: %4")
                             .arg(dvdList_.Rows[r].caption.trimmed(),
                                  where.second == &dvd::TConvertInfo::AudioId ? QStringLiteral("audio") : QStringLiteral("subtitle"),
                                  *given, ids.isEmpty() ? QStringLiteral("none") : ids.join(QStringLiteral(", ")));
                return false;
            }
        }
        rows_.rows.push_back({dvd::RowSource(dvdList_.Rows[r]), dvdList_.Rows[r].caption, dvdList_.Rows[r].caption.trimmed(), info});
    }
    return true;
}

int Converter::dryRun()
{
    // The lines name the outputs they will write: two jobs never share one.
    convert::JobSettings settings = settings_;
    int failed = 0;
    for (int r = 0; r < rows_.rowCount(); ++r) {
        QString why;
        const std::optional<intputrec> job = rows_.jobFor(r, settings, &why);
        if (!job) {
            ++failed;
            report_.warn(QStringLiteral("failed: %1 (%2)").arg(ShownName(rows_.rows[size_t(r)].input), why));
            continue;
        }
        settings.reservedOutputs << job->OutputPath;
        const QStringList args = command::ArgumentList(*job);
        // One command per line: a line end inside a name would split it, and the rest of the name
        // would run as a command of its own (GNU parallel, a loop reading lines). Control
        // characters are no safer on a terminal. Such a job is left out, and --null or --json
        // carries it whole.
        if (!o_.json && (!o_.nullEnded || isatty(fileno(stdout)))
            && std::any_of(args.begin(), args.end(), [](const QString& a) { return HasControl(a); })) {
            ++failed;
            report_.warn(QStringLiteral("left out: %1 (the name holds a line end or another control character, which a line "
                                        "of commands cannot carry; --null, for parallel -0 or xargs -0, or --json writes it "
                                        "whole into a pipe)")
                             .arg(ShownName(rows_.rows[size_t(r)].input)));
            continue;
        }
        if (o_.json) {
            QJsonArray all{job->EncoderPath};
            for (const QString& a : args)
                all.append(a);
            print(QJsonDocument(all).toJson(QJsonDocument::Compact) + '\n');
        } else {
            print(ShellCommandLine(job->EncoderPath, args) + (o_.nullEnded ? '\0' : '\n'));
        }
    }
    return failed || notAdded_ ? SomeFailed : Ok;
}

int Converter::convert()
{
    batch_ = std::make_unique<convert::Batch>();
    batch_->setMaxJobs(o_.jobs);
    // Nobody is there to press Resume: a batch short of space checks again by itself.
    batch_->setSpaceWait(o_.noWait ? convert::SpaceWait::Never : convert::SpaceWait::UntilFree);
    const int total = rows_.rowCount();
    for (int r = 0; r < total; ++r)
        report_.named(r + 1, total, rows_.rows[size_t(r)].input);
    started_.assign(size_t(total), false);
    stoppedRunning_ = 0;
    std::vector<qint64> lengths;
    for (const Rows::Row& r : rows_.rows)
        lengths.push_back(sources::ParseDurationText(r.source.DurationText));
    done_.assign(size_t(total), 0);
    estimate_.start(lengths, clock_.elapsed());

    connect(batch_.get(), &convert::Batch::jobStarted, this, [this, total](int row, const intputrec& job) {
        started_[size_t(row)] = true;
        report_.started(row + 1, total, rows_.rows[size_t(row)].input, job.OutputPath);
        showBatch();
    });
    connect(batch_.get(), &convert::Batch::jobTimed, this, [this, lengths](int row, qint64 seconds) {
        done_[size_t(row)] = double(seconds);
        estimate_.progress(row, double(seconds), clock_.elapsed());
        const qint64 length = lengths[size_t(row)];
        report_.progressed(row + 1, length > 0 ? std::optional(std::min(100.0, 100.0 * double(seconds) / double(length))) : std::nullopt,
                           seconds);
        showBatch();
    });
    connect(batch_.get(), &convert::Batch::jobEnded, this,
            [this, lengths](int row, convert::Outcome outcome, const QString& reason) {
                // A job stopped before it started (held for space) was never under way: it is
                // counted as not started, and no line tells of a stop.
                if (outcome == convert::Outcome::Stopped && !started_[size_t(row)])
                    return;
                if (outcome == convert::Outcome::Stopped)
                    ++stoppedRunning_;
                estimate_.ended(row, clock_.elapsed(), outcome == convert::Outcome::Finished);
                if (outcome == convert::Outcome::Finished)
                    done_[size_t(row)] = double(lengths[size_t(row)]);
                const Report::End end = outcome == convert::Outcome::Finished ? Report::End::Finished
                                        : outcome == convert::Outcome::Failed ? Report::End::Failed
                                                                              : Report::End::Stopped;
                report_.ended(row + 1, end, reason);
                if (outcome != convert::Outcome::Stopped)
                    showBatch();
            });
    connect(batch_.get(), &convert::Batch::heldForSpace, this, [this](int row, const QString& why) {
        if (!estimate_.isPaused())
            estimate_.pause(clock_.elapsed());  // the remaining time does not count up while held
        report_.held(row + 1, why, std::max(1, batch_->spaceCheckMs() / 1000));
        showBatch();
    });
    connect(batch_.get(), &convert::Batch::spaceReturned, this, [this] {
        if (estimate_.isPaused())
            estimate_.resume(clock_.elapsed());
        report_.resumed();
        showBatch();
    });
    connect(batch_.get(), &convert::Batch::batchEnded, this, [](bool) { QCoreApplication::exit(0); });

    // A second ticker keeps the remaining time moving between the transcoder's lines.
    QTimer tick;
    tick.setInterval(1000);
    connect(&tick, &QTimer::timeout, this, [this] {
        showBatch();
        report_.flush();
    });
    tick.start();
    batch_->start(rows_, [this](QString*) { return std::optional(settings_); });
    if (batch_->isRunning())
        QCoreApplication::exec();
    tick.stop();
    batch_->waitForStopped();
    const int code = status();
    const convert::Tally& t = batch_->tally();
    Report::Summary summary;
    summary.finished = t.finished;
    summary.failed = t.failed;
    summary.stopped = stoppedRunning_;
    summary.notStarted = total - t.finished - t.failed - stoppedRunning_;
    summary.notAdded = notAdded_;
    report_.done(summary, code);
    return code;
}

void Converter::showBatch()
{
    if (!batch_ || !batch_->isRunning())
        return;
    double length = 0, done = 0;
    int known = 0;
    for (size_t r = 0; r < rows_.rows.size(); ++r) {
        const qint64 l = sources::ParseDurationText(rows_.rows[r].source.DurationText);
        if (l > 0) {
            length += double(l);
            done += std::min(done_[r], double(l));
            ++known;
        }
    }
    const convert::Tally& t = batch_->tally();
    const int ended = t.finished + t.failed + t.stopped;
    // Rows of unknown length count by number: each as a whole once it has ended.
    const double total = double(rows_.rows.size());
    const double percent = known == int(total) && length > 0 ? 100.0 * done / length : 100.0 * ended / total;
    const qint64 now = clock_.elapsed();
    const std::optional<qint64> left = estimate_.remainingSec(now);
    const int current = std::min(estimate_.total(), estimate_.endedCount() + 1);
    const QString remaining = batch_->isHeldForSpace() ? QStringLiteral("held: waiting for free space")
                                                       : convert::RemainingText(left, current, estimate_.total());
    report_.batch(std::min(100.0, percent), remaining, batch_->isHeldForSpace() ? std::nullopt : left);
}

void Converter::onSignal()
{
    char byte = 0;
    while (read(signalPipe[0], &byte, 1) == 1) {
        if (byte == SIGTSTP) {
            suspend();
            continue;
        }
        if (signal_)
            continue;  // one stop is enough
        signal_ = byte;
        probe_.kill();
        if (batch_ && batch_->isRunning())
            batch_->stop();  // every job ends now; batchEnded leaves the loop
    }
}

void Converter::suspend()
{
    // Every transcoder's group is stopped where it is (a batch already held stays held, and is
    // not resumed by the continue), the terminal block is taken off the screen for the shell's
    // lines, then the program stops as the terminal asked. The shell's continue lands here.
    const bool holding = batch_ && batch_->isRunning() && !batch_->isPaused();
    if (holding) {
        batch_->pause();
        if (!estimate_.isPaused())
            estimate_.pause(clock_.elapsed());
    }
    report_.suspend();
    ::raise(SIGSTOP);
    report_.flush();
    if (holding && batch_->isRunning() && batch_->isPaused() && !batch_->isHeldForSpace()) {
        batch_->resume();
        if (estimate_.isPaused())
            estimate_.resume(clock_.elapsed());
    }
    showBatch();
}

int Converter::stoppedEarly()
{
    // Stopped before the batch: no job started. A JSON reader still gets its last event.
    Report::Summary summary;
    summary.notStarted = rows_.rowCount();
    summary.notAdded = notAdded_;
    if (!o_.dryRun)
        report_.done(summary, status());
    return status();
}

int Converter::status() const
{
    if (signal_)
        return signal_ == SIGTERM ? Terminated : Interrupted;
    const int failed = batch_ ? batch_->tally().failed : 0;
    return failed || notAdded_ ? SomeFailed : Ok;
}

} // namespace cli
