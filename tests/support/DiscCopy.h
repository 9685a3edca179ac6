// Copies of the authored test DVD that tests may damage: the disc folder copied into a
// temporary folder, and the places in a title-set IFO where its program chains keep their
// count, playback times and palettes, so a test can change exactly one of them (in the IFO
// and its BUP alike, or in one of them).
#pragma once

#include <QByteArray>
#include <QString>

namespace disccopy {

// The authored disc (holding VIDEO_TS/), made by the dvd_fixture test.
QString FixtureRoot();

// Copies FixtureRoot()'s VIDEO_TS into `root`/VIDEO_TS; false when something could not be copied.
bool CopyDisc(const QString& root);

// Byte offsets inside a title-set IFO's bytes (-1 when the file does not have that chain).
qint64 ChainTableOffset(const QByteArray& ifo);         // the program chain table
qint64 ChainOffset(const QByteArray& ifo, int chain);   // chain `chain` (0-based)

// Writes `bytes` at `offset` of the file; false when the file cannot be written.
bool Patch(const QString& file, qint64 offset, const QByteArray& bytes);
// The same change in VTS_nn_0.IFO and VTS_nn_0.BUP of the disc at `root`.
bool PatchTitleSet(const QString& root, int titleSet, qint64 offset, const QByteArray& bytes);

QByteArray ReadTitleSetIfo(const QString& root, int titleSet);
QString TitleSetIfoPath(const QString& root, int titleSet, const char* extension = "IFO");

} // namespace disccopy
