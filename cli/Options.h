// The command line of videoconverter-cli as plain data: what it was asked to do, read from the
// arguments without touching any file. A usage error names the fault; main() then prints the
// short usage text and exits with 2.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

struct Options {
    bool help = false;
    bool version = false;
    bool listProfiles = false;
    bool listTitles = false;      // with --dvd: print the rows and convert nothing
    bool json = false;
    bool dryRun = false;
    bool nullEnded = false;       // --dry-run's commands end in NUL, not a line end (-0)
    bool chapters = false;
    bool noWait = false;          // a job short of free space fails instead of waiting for room
    std::optional<QString> profile;       // a number or a name
    std::optional<QString> size;          // an item's text or its index
    std::optional<QString> videoQuality;
    std::optional<QString> audioQuality;
    QStringList inputs;                   // files and folders, in the given order
    std::optional<QString> dvdFolder;
    std::optional<QList<int>> titles;     // 1-based rows of the DVD listing
    std::optional<QString> audioStream;   // "0x80"
    std::optional<QString> subtitleStream;  // "0x20", or "none"
    std::optional<QString> outputFolder;
    int jobs = 1;
};

// nullopt and `error` for a usage error: an unknown option, a missing or malformed value, no
// inputs where some are needed, options that do not go together.
std::optional<Options> ParseOptions(const QStringList& args, QString* error);

// The short text shown with a usage error.
QString UsageText();
// The whole help (--help).
QString HelpText();

} // namespace cli
