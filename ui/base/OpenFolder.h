// Where the open dialogs start: the folder files were last chosen in, remembered in the main
// settings file ("output"/"lastopen"), while it still exists; else the home folder.
#pragma once

#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

inline QString OpenDialogFolder(const AppState& s)
{
    return !s.LastOpenFolder.isEmpty() && QFileInfo(s.LastOpenFolder).isDir() ? s.LastOpenFolder : QDir::homePath();
}

inline void RememberOpenFolder(AppState& s, const QStringList& chosen)
{
    if (!chosen.isEmpty())
        s.LastOpenFolder = QFileInfo(chosen.first()).absolutePath();
}
