// videoconverter-cli: converts files, folders and DVD titles without a window, on the engine,
// profiles and transcoder of the window. See --help and videoconverter-cli(1).
#include "cli/Choices.h"
#include "cli/Converter.h"
#include "cli/Options.h"
#include "platform/FileNames.h"
#include "platform/ProgramPaths.h"
#include "profiles/ProfileFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The arguments as bytes: a name that is not UTF-8 still reaches the add report intact.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << filenames::fromBytes(argv[i]);
    QCoreApplication app(argc, argv);

    QString error;
    const std::optional<cli::Options> options = cli::ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "videoconverter-cli: %s\n%s", error.toUtf8().constData(), cli::UsageText().toUtf8().constData());
        return cli::Usage;
    }
    if (options->help) {
        std::fputs(cli::HelpText().toUtf8().constData(), stdout);
        return cli::Ok;
    }
    if (options->version) {
        std::fputs("videoconverter-cli " VC_VERSION "\n", stdout);
        return cli::Ok;
    }
    const QString programDir = paths::programDir();
    if (options->listProfiles) {
        const std::optional<QByteArray> listing =
            cli::ProfileListing(programDir + profilefile::FileName, false, options->json, &error);
        if (!listing) {
            std::fprintf(stderr, "videoconverter-cli: %s\n", error.toUtf8().constData());
            return cli::SomeFailed;
        }
        std::fwrite(listing->constData(), 1, size_t(listing->size()), stdout);
        return cli::Ok;
    }
    cli::Converter::catchSignals();
    cli::Converter converter(*options, programDir);
    return converter.run();
}
