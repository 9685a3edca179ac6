// The pieces of a DVD row's "vts://" locator that come from its IFO path (the title-set number
// and the disc folder), and the sector arithmetic of chapter rows. The locator's text itself
// is the transcoder's (transcoder/VtsLocator.h); convert/DvdJob.h makes it for a row.
#pragma once

#include "dvd/DvdListing.h"

#include <QString>
#include <QVector>

namespace dvd {

// Characters 5 and 6 of the file name: "VTS_01_0.IFO" gives "01".
QString TitleSetNumberText(const QString& ifoPath);

// The disc folder of an IFO file: the folder holding its "VIDEO_TS" folder (any letter case),
// or the IFO file's own folder when that folder has another name.
QString DiscRoot(const QString& ifoPath);

// The sector at second `a` of a title, interpolated within the first chapter entry whose
// StartSecond < a < EndSecond; 0 when none qualifies.
qint64 SecondToSector(const QVector<CellTimeEntry>& table, qint32 a);

} // namespace dvd
