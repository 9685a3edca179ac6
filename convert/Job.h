// What the batch engine builds each job from, as plain data: the applied profile, the option
// boxes' choices and the folders, handed in by whoever runs the batch (the window reads them
// afresh as each job starts, so a change during a batch applies to the jobs that start later),
// and the rows, reached through the JobSource port that the file list and the DVD list each
// implement.
#pragma once

#include "core/SharedTypes.h"
#include "profiles/OptionBoxes.h"
#include "profiles/Quality.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace convert {

// The profile as profile selection applied it.
struct AppliedProfile {
    int number = 1;                          // ProfileId
    QString extension;                       // OutputExtension, e.g. ".wmv"
    std::array<QString, 5> bitrateLevels;    // VideoBitrateLevels
    QString argumentLine;                    // the profile's transcoder arguments
};

// Everything a job is built from besides its row.
struct JobSettings {
    AppliedProfile profile;
    OptionBoxes boxes;       // the choices of cb_size, cb_videobitrate, cb_audiobitrate
    bool dvdEdition = false;
    QString outputFolder;    // prepared: it exists and ends in "/"
    QString encoderPath;     // register.dat
    QString workDir;         // the transcoder's working directory
    // Outputs of the jobs still running beside this one: taken, although they may not exist yet.
    QStringList reservedOutputs;

    quality::Inputs qualityInputs() const;
    // True when an output may not take that name: something has it, or a running job will.
    bool outputTaken(const QString& path) const;
};

quality::Inputs QualityInputs(const AppliedProfile& profile, const OptionBoxes& boxes, bool dvdEdition);

// The rows of a batch, as the engine sees them. Rows are read as each job starts.
class JobSource {
public:
    virtual ~JobSource() = default;
    virtual int rowCount() const = 0;
    // False for a row the batch passes over (an unchecked DVD row).
    virtual bool wanted(int row) const = 0;
    // The job of a row under the settings; nullopt and `whyNot` (for the user) when it cannot be
    // built.
    virtual std::optional<intputrec> jobFor(int row, const JobSettings& settings, QString* whyNot) = 0;
    // True when the jobs are slow to report their first time (DVD sectors are read and probed
    // first): the bar then creeps ahead until the first progress line.
    virtual bool preRolls() const { return false; }
    // False while rows may still be added at the end (their sources are being probed): the batch
    // then waits for them, or for this to turn true (Batch::rowsAdded() tells it), before it ends.
    virtual bool complete() const { return true; }
};

// The job of one file row: the source must still exist; its output is named after the source.
std::optional<intputrec> FileJob(const JobSettings& settings, const Toriginalinfo& source, const QString& caption,
                                 QString* whyNot);

} // namespace convert
