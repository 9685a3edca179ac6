// The line format in which dvd-info hands one title set's IFO facts to the window's reader
// process (dvd-info --lines): one record per line, fields separated by tabs,
//     video       DESCRIPTION
//     audio       DESCRIPTION            (one per audio stream, in order)
//     subpicture  DESCRIPTION            (one per subpicture stream, in order)
//     chain       CELLS  H  M  S         (one per program chain, in order)
//     cell        FIRST  LAST  H  M  S   (the chain's cells, after their chain)
//     end
// or, for a title set the IFO checker refused, the one line
//     refused     REASON
// Times are plain numbers, as the IfoReader entries give them.
#pragma once

#include "dvd/IfoReader.h"
#include "dvd/TableIfoReader.h"

#include <QString>

#include <optional>

namespace dvd {

// The lines for the IFO file `handle` of `reader` is open on.
QString WriteIfoLines(IfoReader& reader, int handle);
QString WriteRefusedLine(const QString& reason);

struct IfoLinesResult {
    std::optional<IfoTable> table;  // the title set, when the lines were complete
    QString refusal;                // the reason of a "refused" line
};
// Reads lines back; neither a table nor a refusal when they are cut short or do not read.
IfoLinesResult ReadIfoLines(const QString& text);

} // namespace dvd
