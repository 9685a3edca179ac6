// Piece rules by profile range: general video (below 15, above 101) derives its video rate from
// the picture height, fixed-rate profiles (15..101) read their level line, the disc targets
// (112..114) leave every piece to "-target". The "last item" tests are by position.
#include "convert/CommandBuilder.h"

#include "transcoder/ArgSplit.h"
#include "platform/ProgramPaths.h"
#include "profiles/Catalogue.h"
#include "sources/Probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace command {
namespace {

bool isAmrOutput(const QString& ext)
{
    return ext == QLatin1String(".3gp") || ext == QLatin1String(".amr");
}

// The keep-source item of a quality box (index 5) is selected.
bool keepSourceSelected(const BoxState& box)
{
    // Decided by the box's raw index and not by the table index, which remaps out-of-range values.
    return quality::IsKeepSourceIndex(box.index);
}

// A quality index that the five-entry tables can take.
int tableIndex(const BoxState& box)
{
    const int i = quality::QualityIndex(box);
    // Any index outside the five table entries falls back to entry 2.
    return i >= 0 && i < 5 ? i : 2;
}

std::optional<int> number(const QString& text, QString* error)
{
    const std::optional<int> v = sources::ToInt(text);
    // The user's message names the text that failed. A null error only drops the message.
    if (!v && error)
        *error = quality::NotAnIntegerMessage(text);
    return v;
}

// Bit/s are kbit/s times 1000: above 32 bits for rates from 2.2 Gbit/s.
std::optional<qint64> number64(const QString& text, QString* error)
{
    const std::optional<qint64> v = sources::ToInt64(text);
    if (!v && error)
        *error = quality::NotAnIntegerMessage(text);
    return v;
}

QString bitsPerSecond(qint64 kbps)
{
    // Kept in 64 bits, so 128 kbit/s gives "128000".
    return QString::number(kbps * 1000);
}

void appendSplitAtSpaces(QStringList& args, const QString& piece)
{
    // Runs of spaces and an empty piece add no empty arguments.
    args += piece.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QString BuildSizeArg(const quality::Inputs& in, const Toriginalinfo& source)
{
    const BoxState& size = in.boxes.size;
    if (!size.enabled || catalogue::IsDiscTarget(in.ProfileId))
        return QString();
    // The keep-source case replaces the item's text with the probe's frame size.
    if ((size.lastSelected() && catalogue::LastSizeKeepsSource(in.ProfileId)) || size.text == OriginalSizeItem)
        return QStringLiteral(" -s ") + source.FrameSize;
    const qsizetype paren = size.text.indexOf(u'(');
    // The item text before "(" is used as it stands, including any space before the parenthesis.
    const QString text = paren >= 0 ? size.text.left(paren) : size.text;
    if (text.isEmpty())  // no size item selected: no size to ask for
        return QString();
    return QStringLiteral(" -s ") + text;
}

std::optional<QString> BuildAspectArg(const quality::Inputs& in, const QString& sizeArg, QString* error)
{
    if (!in.boxes.size.enabled || sizeArg.isEmpty() || catalogue::IsDiscTarget(in.ProfileId))
        return QString();
    // Drops the four characters of " -s ", leaving "WxH".
    const QString size = sizeArg.mid(4);
    const qsizetype x = size.indexOf(u'x');
    // Without an 'x' the width text is empty, and mid(0) makes the whole text the height.
    const std::optional<int> w = number(x >= 0 ? size.left(x) : QString(), error);
    if (!w)
        return std::nullopt;
    const std::optional<int> h = number(size.mid(x + 1), error);
    if (!h)
        return std::nullopt;
    // A zero height would divide by zero below.
    if (*h == 0) {
        if (error)
            *error = QStringLiteral("Invalid picture size %1").arg(size);
        return std::nullopt;
    }
    // Five significant digits, then four decimals: 640x480 gives 1.3333.
    const double ratio = QString::number(double(*w) / double(*h), 'g', 5).toDouble();
    return QStringLiteral(" -aspect ") + QString::number(ratio, 'f', 4);
}

std::optional<QString> BuildVideoRateArg(const quality::Inputs& in, const Toriginalinfo& source, QString* error)
{
    // Every video piece fixes the frame rate at 25 as well as the bit rate.
    const QString piece = QStringLiteral(" -r 25 -b ");
    const BoxState& video = in.boxes.video;
    if (catalogue::IsDiscTarget(in.ProfileId))
        return QString();
    if (catalogue::IsGeneralVideo(in.ProfileId)) {
        // The last item keeps the source's rate, but never in the DVD edition, where the total is
        // used.
        if (video.lastSelected() && !in.IsDvdEdition) {
            const std::optional<int> v = number(source.VideoKbps, error);
            return v ? std::optional(piece + bitsPerSecond(*v)) : std::nullopt;
        }
        QString bad;
        // On failure, bad holds the text that was not a number, and that text goes into the
        // message.
        const std::optional<qint64> total = quality::TotalKbps(in, source, &bad);
        if (!total) {
            if (error)
                *error = quality::NotAnIntegerMessage(bad);
            return std::nullopt;
        }
        // The audio share is taken off the total so that video and audio together make the chosen
        // total.
        int audio = quality::AudioKbpsTable[tableIndex(in.boxes.audio)];
        if (isAmrOutput(in.OutputExtension)) {
            // The total holds the AMR rate, not the table's: subtracting the table's rate
            // would leave a video rate far too low, or below zero, which no encoder takes.
            audio = int(quality::RoundHalfEven(quality::AmrKbps(quality::QualityIndex(in.boxes.audio))));
        } else if (keepSourceSelected(in.boxes.audio)) {
            const std::optional<int> a = number(source.AudioKbps, error);
            if (!a)
                return std::nullopt;
            audio = *a;
        }
        // A total of 1000 kbit/s with 128 for audio gives " -r 25 -b 872000".
        return piece + bitsPerSecond(*total - audio);
    }
    // Fixed-rate profiles.
    if (in.VideoBitrateLevels[0] == QLatin1String("*"))
        return QString();
    // An index at or past keep-source has no entry in the level line, so the source's rate is
    // used.
    if (quality::QualityIndex(video) >= quality::KeepSourceIndex) {  // left over from a general profile
        const std::optional<int> v = number(source.VideoKbps, error);
        return v ? std::optional(piece + bitsPerSecond(*v)) : std::nullopt;
    }
    // Level texts are kbit/s; "768" becomes "768000" by appending "000" to the text itself.
    const QString& slot = in.VideoBitrateLevels[tableIndex(video)];
    // The level is only checked for being a number; its text goes into the piece unchanged.
    if (!number(slot, error))
        return std::nullopt;
    return piece + slot + QStringLiteral("000");
}

std::optional<QString> BuildAudioRateArg(const quality::Inputs& in, const Toriginalinfo& source, QString* error)
{
    const QString piece = QStringLiteral(" -ab ");
    const BoxState& audio = in.boxes.audio;
    if (catalogue::IsDiscTarget(in.ProfileId))
        return QString();
    QString result;
    // In the DVD edition the audio rate always comes from the table.
    if (!in.IsDvdEdition
        && ((audio.lastSelected() && catalogue::LastAudioKeepsSource(in.ProfileId)) || keepSourceSelected(audio))) {
        const std::optional<int> a = number(source.AudioKbps, error);
        if (!a)
            return std::nullopt;
        result = piece + bitsPerSecond(*a);
    } else {
        result = piece + bitsPerSecond(quality::AudioKbpsTable[tableIndex(audio)]);
    }
    // This overrides any choice above. A keep-source value that is not a number has already failed
    // before this point.
    if (isAmrOutput(in.OutputExtension)) {
        // The AMR table has no keep-source entry: its best rate stands in for it.
        const double kbps = quality::AmrKbps(quality::QualityIndex(audio));
        // An AMR rate of 12.2 kbit/s becomes 12200.
        result = piece + QString::number(quality::RoundHalfEven(kbps * 1000));
    }
    return result;
}

std::optional<QString> BuildSampleRateArg(const quality::Inputs& in, const QString& audioArg, QString* error)
{
    if (audioArg.isEmpty() || catalogue::IsDiscTarget(in.ProfileId))
        return QString();
    // Drops the five characters of " -ab ", leaving the rate in bit/s.
    const std::optional<qint64> n = number64(audioArg.mid(5), error);
    if (!n)
        return std::nullopt;
    // The AMR check comes after parsing, so an audio piece that is not a number still fails.
    if (isAmrOutput(in.OutputExtension))
        return QStringLiteral(" -ar 8000 ");
    // The limits are strict: 128000 gives 44100, and exactly 64000 gives 22050.
    if (*n > 192000)
        return QStringLiteral(" -ar 48000 ");
    if (*n > 64000)
        return QStringLiteral(" -ar 44100 ");
    return QStringLiteral(" -ar 22050 ");
}

QString ChannelsArg(const QString& outputExtension)
{
    return isAmrOutput(outputExtension) ? QStringLiteral(" -ac 1 ") : QStringLiteral(" -ac 2 ");
}

QString ProfileArgsFor(int profileId, const QString& sizeText, const QString& profileArgs)
{
    // A size item of "PAL" gives " -target pal", to which the disc kind is appended.
    const QString target = QStringLiteral(" -target ") + sizeText.toLower();
    switch (profileId) {
    case 112: return target + QStringLiteral("-vcd ");
    case 113: return target + QStringLiteral("-svcd ");
    case 114: return target + QStringLiteral("-dvd ");
    default: return profileArgs;
    }
}

std::optional<Pieces> BuildPieces(const quality::Inputs& in, const Toriginalinfo& source, const QString& profileArgs,
                                  QString* error)
{
    Pieces p;
    p.SizeArg = BuildSizeArg(in, source);
    // The order matters: the aspect piece is parsed from the size piece, and the sample rate from
    // the audio piece. The first failure stops the build, leaving that builder's message in error.
    const std::optional<QString> aspect = BuildAspectArg(in, p.SizeArg, error);
    if (!aspect)
        return std::nullopt;
    p.AspectArg = *aspect;
    const std::optional<QString> video = BuildVideoRateArg(in, source, error);
    if (!video)
        return std::nullopt;
    p.VideoRateArg = *video;
    const std::optional<QString> audio = BuildAudioRateArg(in, source, error);
    if (!audio)
        return std::nullopt;
    p.AudioRateArg = *audio;
    const std::optional<QString> rate = BuildSampleRateArg(in, p.AudioRateArg, error);
    if (!rate)
        return std::nullopt;
    p.SampleRateArg = *rate;
    p.ChannelsArg = ChannelsArg(in.OutputExtension);
    // The disc targets take their profile piece from the size item's text, not from profileArgs.
    p.ProfileArgs = ProfileArgsFor(in.ProfileId, in.boxes.size.text, profileArgs);
    return p;
}

void ApplyPieces(const Pieces& pieces, intputrec& job)
{
    job.SizeArg = pieces.SizeArg;
    job.AspectArg = pieces.AspectArg;
    job.VideoRateArg = pieces.VideoRateArg;
    job.AudioRateArg = pieces.AudioRateArg;
    job.SampleRateArg = pieces.SampleRateArg;
    job.ChannelsArg = pieces.ChannelsArg;
    job.ProfileArgs = pieces.ProfileArgs;
}

namespace {

QString absoluteOutputFolder(const QString& edOutputText)
{
    QString folder = edOutputText.isEmpty() ? paths::defaultOutputFolder() : edOutputText;
    // Only "~" alone or a "~/" prefix is expanded; "~name" stays a literal folder name.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))  // as a shell would read it
        folder = QDir::homePath() + folder.mid(1);
    // The transcoder runs in the program directory: a relative folder is fixed here, so the folder
    // created and the folder written are the same one.
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

// Why the folder cannot be used or made, for the user; empty when it can.
QString folderProblem(const QString& folder)
{
    // QFileInfo follows links, so a link to a folder counts as that folder.
    const QFileInfo info(folder);
    const QString cannotCreate = QStringLiteral("Cannot create the output folder %1: ").arg(folder);
    if (info.isDir())
        return info.isWritable() ? QString() : QStringLiteral("Cannot write to the output folder %1").arg(folder);
    // isSymLink catches a dangling link, which exists() reports as missing.
    if (info.exists() || info.isSymLink())
        return cannotCreate + QStringLiteral("a file has that name");
    // The parent must already be a writable folder, because only one level is created.
    const QFileInfo parent(info.absolutePath());
    if (!parent.exists())
        return cannotCreate + QStringLiteral("its parent folder %1 does not exist").arg(parent.filePath());
    if (!parent.isDir())
        return cannotCreate + QStringLiteral("%1 is a file, not a folder").arg(parent.filePath());
    if (!parent.isWritable())
        return cannotCreate + QStringLiteral("no permission to write in %1").arg(parent.filePath());
    return QString();
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

std::optional<QString> CheckOutputFolder(const QString& edOutputText, QString* error)
{
    const QString folder = absoluteOutputFolder(edOutputText);
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return withSlash(folder);
}

std::optional<QString> PrepareOutputFolder(const QString& edOutputText, QString* error)
{
    const QString folder = absoluteOutputFolder(edOutputText);
    QString problem = folderProblem(folder);
    // The folder counts as failed only when mkdir fails and it is still not a folder afterwards. A
    // folder that appears between the check and mkdir is accepted.
    if (problem.isEmpty() && !QFileInfo(folder).isDir() && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0
        && !QFileInfo(folder).isDir())
        problem = QStringLiteral("Cannot create the output folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return withSlash(folder);
}

bool PathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString FitFileName(const QString& stem, const QString& ending, int maxBytes)
{
    // Room is counted in UTF-8 bytes. With the default 255 and ".mp4", 251 bytes remain for the
    // stem.
    const qsizetype room = maxBytes - ending.toUtf8().size();
    if (stem.toUtf8().size() <= room)
        return stem + ending;
    // Cut at the last character boundary that leaves room: a letter with its accents, or an
    // emoji sequence, stays whole or goes whole.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, stem);
    qsizetype cut = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop.
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        if (QStringView(stem).left(at).toUtf8().size() > room)
            break;
        cut = at;
    }
    // If not even the first character fits, the stem is dropped and only the ending is returned.
    return stem.left(cut) + ending;
}

QString NumberedOutputPath(const QString& folder, const QString& firstStem, const QString& stem,
                           const QString& extension, const std::function<bool(const QString&)>& exists)
{
    QString path = folder + FitFileName(firstStem, extension);
    // The first try uses firstStem and the numbered tries use stem. The loop runs for as long as
    // exists keeps answering true.
    for (int n = 1; exists(path); ++n)
        path = folder + FitFileName(stem, u'_' + QString::number(n) + extension);
    return path;
}

QString FileOutputPath(const QString& folder, const QString& sourcePath, const QString& caption,
                       const QString& extension, const std::function<bool(const QString&)>& exists)
{
    // The file name after the last '/', or the whole path when it has none.
    const QString name = sourcePath.mid(sourcePath.lastIndexOf(u'/') + 1);
    return NumberedOutputPath(folder, sources::CaptionOf(name), caption, extension, exists);
}

std::optional<intputrec> BuildFileJob(const FileJobInputs& in, QString* error,
                                      const std::function<bool(const QString&)>& exists)
{
    // The cut is checked first, so no piece is built for a row whose cut does not fit.
    if (const std::optional<std::string> why = cut::Problem(in.source.Cut, sources::FullLengthMs(in.source))) {
        if (error)
            *error = QString::fromStdString(*why);
        return std::nullopt;
    }
    const std::optional<Pieces> p = BuildPieces(in.quality, in.source, in.profileArgs, error);
    if (!p)
        return std::nullopt;
    intputrec job;
    job.InputPath = in.source.SourcePath;
    job.OutputPath = FileOutputPath(in.outputFolder, in.source.SourcePath, in.caption, in.quality.OutputExtension, exists);
    job.EncoderPath = in.encoderPath;
    job.WorkDir = in.workDir;
    ApplyPieces(*p, job);
    job.Cut = in.source.Cut;
    // The probe's duration text gives the full length, which the cut may shorten.
    job.DurationSec = JobSeconds(job.Cut, sources::ParseDurationText(in.source.DurationText));
    // File jobs carry no " -t" limit; the DVD job sets one.
    job.DurationLimitArg.clear();
    return job;
}

QString CutArg(const cut::Cut& cut)
{
    QString arg;
    // An optional is tested for a value, so a start at 0 ms still gives " -ss".
    if (cut.startMs)
        arg += QStringLiteral(" -ss ") + QString::fromStdString(cut::FormatTime(*cut.startMs));
    if (cut.endMs)
        arg += QStringLiteral(" -to ") + QString::fromStdString(cut::FormatTime(*cut.endMs));
    return arg;
}

qint32 JobSeconds(const cut::Cut& cut, qint32 fullSeconds)
{
    if (!cut.isSet())
        return fullSeconds;
    // A full length of zero or less is passed as unknown.
    const std::optional<int64_t> ms =
        cut::LengthMs(cut, fullSeconds > 0 ? std::optional<int64_t>(int64_t(fullSeconds) * 1000) : std::nullopt);
    // Rounded up, so 1500 ms gives 2. A cut whose length cannot be worked out gives 0.
    return ms ? qint32((*ms + 999) / 1000) : 0;
}

QString CommandLineText(const intputrec& job)
{
    const QString cut = CutArg(job.Cut);
    // " -ss 00:00:05.000" becomes "-ss 00:00:05.000 " after "-y ". Without a cut nothing is added
    // between " -y " and " -i ".
    return sources::QuoteIfSpaced(job.EncoderPath) + QStringLiteral(" -y ") + (cut.isEmpty() ? cut : cut.mid(1) + u' ')
         + QStringLiteral(" -i ")
         + sources::QuoteIfSpaced(job.InputPath) + job.VideoRateArg + job.AudioRateArg + job.ChannelsArg
         + job.AspectArg + job.DurationLimitArg + job.SizeArg + u' ' + job.SampleRateArg + job.ProfileArgs + u' '
         + sources::QuoteIfSpaced(job.OutputPath);
}

QStringList ArgumentList(const intputrec& job)
{
    // The program is left out; the process is given it separately.
    QStringList args{QStringLiteral("-y")};
    appendSplitAtSpaces(args, CutArg(job.Cut));
    // The input path is always one argument, even when it holds spaces.
    args << QStringLiteral("-i") << job.InputPath;
    // The same order as CommandLineText, so the text shown matches what runs.
    for (const QString* piece : {&job.VideoRateArg, &job.AudioRateArg, &job.ChannelsArg, &job.AspectArg,
                                 &job.DurationLimitArg, &job.SizeArg, &job.SampleRateArg})
        appendSplitAtSpaces(args, *piece);
    // The profile line is split by argsplit rather than at spaces.
    for (const std::string& a : argsplit::Split(job.ProfileArgs.toStdString()))
        args.append(QString::fromStdString(a));
    args.append(job.OutputPath);
    return args;
}

} // namespace command
