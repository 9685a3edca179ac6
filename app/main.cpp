// Program entry: one executable, many editions. The edition is the name the program was
// started under (a link named "AVI Converter" starts the AVI edition).
#include "app/Tfm_main.h"
#include "platform/FileNames.h"
#include "platform/ProgramPaths.h"
#include "platform/SignalPipe.h"

#include <QApplication>

#include <clocale>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "%s: no display found. On a machine without a screen, run it under Xvfb:\n"
                     "  xvfb-run -a \"%s\"\n",
                     argv[0], argv[0]);
        return 1;
    }
    // The preview plays inside the window through an X11 window id: on a Wayland desktop with
    // X11 compatibility the program runs as an X11 client.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Every argument is a file to add, whatever it looks like ("-platform", "-reverse" are names
    // a user may give files too): Qt gets the program's name alone, so it takes none of them as
    // its own option.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // The preview player needs C number formatting; Qt sets the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");

    // The paths to add, decoded here rather than by Qt, which would turn a name that is not
    // UTF-8 into another name without a word.
    QStringList startPaths;
    for (int i = 1; i < argc; ++i)
        startPaths.append(filenames::fromBytes(argv[i]));

    Tfm_main window(paths::invocationName(QString::fromLocal8Bit(argv[0])), paths::programDir(), startPaths);
    // A termination signal (logout, `kill`) reaches the window, which stops what it started
    // and saves the settings before the program ends.
    signalpipe::catchSignals({SIGTERM, SIGINT, SIGHUP});
    signalpipe::Notifier terminate;
    QObject::connect(&terminate, &signalpipe::Notifier::caught, &window, [&] { window.Terminate(); });
    window.show();
    return QApplication::exec();
}
