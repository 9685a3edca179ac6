/*
 * Builds the transcoder job for one DVD title row. Its input is a locator text naming the title
 * set, the sector range, the audio and subpicture streams and the disc root. DvdJob first checks
 * the row's cut against the source length, then takes the option pieces from the shared builders.
 * It adds a " -t" limit from the row's second range and a numbered output name from the caption.
 * The record is then filled as a file job's is.
 */
#include "convert/DvdJob.h"

#include "convert/CommandBuilder.h"
#include "dvd/DvdReference.h"
#include "sources/Probe.h"
#include "transcoder/VtsLocator.h"

#include <QFile>

namespace dvd {

QString DvdReference(const TConvertInfo& row, qint64 startSector)
{
    transcoder::VtsLocator l;
    l.titleSet = TitleSetNumberText(row.IfoPath).toInt();
    l.start = startSector;
    l.end = row.EndSector;
    // A negative stream id becomes 0.
    l.audioId = std::max(0, transcoder::ParseStreamId(row.AudioId.toStdString()));
    l.subpictureId = std::max(0, transcoder::ParseStreamId(row.SubtitleId.toStdString()));
    // The disc root goes through the local file name encoding and back, so non-ASCII folder names
    // keep their bytes.
    l.root = QFile::encodeName(DiscRoot(row.IfoPath)).toStdString();
    return QFile::decodeName(QByteArray::fromStdString(transcoder::PrintVtsLocator(l)));
}

QString DvdOutputPath(const QString& folder, const QString& caption, const QString& extension,
                      const std::function<bool(const QString&)>& exists)
{
    int lead = 0;
    // Leading spaces are dropped only from the first name tried; numbered names use the caption as
    // it is.
    while (lead < caption.size() && caption[lead] == QLatin1Char(' '))
        ++lead;
    return command::NumberedOutputPath(folder, caption.mid(lead), caption, extension, exists);
}

std::optional<intputrec> DvdJob(const convert::JobSettings& settings, const TConvertInfo& row,
                                const Toriginalinfo& source, const QString& caption, QString* whyNot)
{
    if (const std::optional<std::string> why = cut::Problem(row.Cut, sources::FullLengthMs(source))) {
        if (whyNot)
            *whyNot = QString::fromStdString(*why);
        return std::nullopt;
    }
    const std::optional<command::Pieces> pieces =
        command::BuildPieces(settings.qualityInputs(), source, settings.profile.argumentLine, whyNot);
    if (!pieces)
        return std::nullopt;
    intputrec job;
    job.EncoderPath = settings.encoderPath;
    job.WorkDir = settings.workDir;
    job.InputPath = DvdReference(row, row.StartSector);
    // Limits the output to the row's span from its start second to its end second.
    job.DurationLimitArg = QStringLiteral(" -t ") + SecondsToHms(row.EndSecond - row.StartSecond);
    // Whether a path is taken is left to the settings' own test, not PathTaken.
    job.OutputPath = DvdOutputPath(settings.outputFolder, caption, settings.profile.extension,
                                   [&settings](const QString& p) { return settings.outputTaken(p); });
    command::ApplyPieces(*pieces, job);
    job.Cut = row.Cut;
    job.DurationSec = command::JobSeconds(job.Cut, sources::ParseDurationText(source.DurationText));
    return job;
}

} // namespace dvd
