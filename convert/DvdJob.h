// What a DVD job adds to the conversion core's pieces: its input, the row's "vts://" locator with
// the row's own sectors and streams, its length limit, and its output name, made from the row's
// caption with the conversion's numbering rule.
#pragma once

#include "convert/Job.h"
#include "dvd/DvdListing.h"

#include <QString>

#include <functional>
#include <optional>

namespace dvd {

// The row's locator with `startSector` as its start: title set and disc folder from the row's
// IfoPath, its end sector, its audio and subtitle ids (the listing writes them as "0x80" or
// "0"; a text that is neither counts as none).
QString DvdReference(const TConvertInfo& row, qint64 startSector);

// folder + the caption without its leading blanks + extension; while that is taken,
// folder + the caption as shown + "_" + n + extension for n = 1, 2, ...
QString DvdOutputPath(const QString& folder, const QString& caption, const QString& extension,
                      const std::function<bool(const QString&)>& exists);

// The job of one DVD row: input vts:// from the row's own start sector (a chapter converts its
// own part of the disc), " -t " the row's length, the output named after the caption.
std::optional<intputrec> DvdJob(const convert::JobSettings& settings, const TConvertInfo& row,
                                const Toriginalinfo& source, const QString& caption, QString* whyNot);

} // namespace dvd
