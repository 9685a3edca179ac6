/*
 * Turns the batch's settings into the quality rule's inputs and builds a file row's job. It checks
 * that the source still exists, copies the settings and the row into the command builder's inputs,
 * and lets command::BuildFileJob compose the command, with outputTaken() as its test of whether a
 * name is in use.
 */
#include "convert/Job.h"

#include "convert/CommandBuilder.h"

#include <QFileInfo>

namespace convert {

quality::Inputs QualityInputs(const AppliedProfile& profile, const OptionBoxes& boxes, bool dvdEdition)
{
    quality::Inputs in;
    in.ProfileId = profile.number;
    in.IsDvdEdition = dvdEdition;
    in.OutputExtension = profile.extension;
    in.VideoBitrateLevels = profile.bitrateLevels;
    in.boxes = boxes;
    return in;
}

quality::Inputs JobSettings::qualityInputs() const
{
    return QualityInputs(profile, boxes, dvdEdition);
}

bool JobSettings::outputTaken(const QString& path) const
{
    // The reserved names come first: a running job's output may not exist on disk yet.
    return reservedOutputs.contains(path) || command::PathTaken(path);
}

std::optional<intputrec> FileJob(const JobSettings& settings, const Toriginalinfo& source, const QString& caption,
                                 QString* whyNot)
{
    // A source deleted after it was probed fails here with a message; `whyNot` may be null.
    if (!QFileInfo::exists(source.SourcePath)) {
        if (whyNot)
            *whyNot = QStringLiteral("The source file no longer exists: %1").arg(source.SourcePath);
        return std::nullopt;
    }
    command::FileJobInputs in;
    in.quality = settings.qualityInputs();
    in.source = source;
    in.caption = caption;
    in.profileArgs = settings.profile.argumentLine;
    in.encoderPath = settings.encoderPath;
    in.workDir = settings.workDir;
    in.outputFolder = settings.outputFolder;
    return command::BuildFileJob(in, whyNot, [&settings](const QString& p) { return settings.outputTaken(p); });
}

} // namespace convert
