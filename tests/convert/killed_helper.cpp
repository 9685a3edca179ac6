// Runs one conversion ("job"), one probe ("probe") or one conversion paused at its first progress
// ("paused", at real-time speed) of SOURCE with the transcoder in PROGRAM_DIR and waits to be
// killed: the test kills this process and then looks for transcoders left over.
// Usage: killed_helper job|probe|paused PROGRAM_DIR SOURCE OUTPUT_FOLDER
#include "ui/convert/ConversionController.h"
#include "ui/sources/SourceList.h"
#include "tests/convert/StandIn.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    standin::Window win(args[2]);
    const bool paused = args[1] == QLatin1String("paused");
    win.useProfile(7, {QStringLiteral("320x240")}, 0, 2, 2, paused ? QStringLiteral("-vf realtime") : QString());
    win.form.ed_output->setText(args[4]);
    SourceList list(*win.ctx);
    win.ctx->fileRows = &list;
    ConversionController conv(*win.ctx);
    QTimer::singleShot(0, [&] {
        if (args[1] == QLatin1String("probe")) {
            list.AddSourceFile(args[3]);
        } else {
            win.addRow({args[3], QStringLiteral("320x240"), QStringLiteral("00:00:10"), QStringLiteral("800"),
                        QStringLiteral("128")}, QStringLiteral("a"));
            conv.StartConversion();
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (paused && win.status(0).endsWith(u'%')) {
            conv.TogglePauseConversion();
            poll.stop();
        }
    });
    poll.start(20);
    return app.exec();
}
