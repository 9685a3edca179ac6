// Whole-file writes that a crash or a full disk can never tear: the bytes go to a temporary file
// beside the target, are flushed and synced, and only then take the target's name (and the
// folder is synced, so the new name survives a power cut too).
#pragma once

#include <QByteArray>
#include <QString>

namespace atomicfile {

// False when the file could not be written in full; the old file then stays exactly as it was.
// Creates the folder when it is missing.
bool write(const QString& path, const QByteArray& bytes);

} // namespace atomicfile
