// The program's window on the given files, converting them with profile 7 into OUTPUT_FOLDER as
// soon as they are listed, with JOBS rows at once; it runs until it is killed or closed. The
// test kills it to see what the next start offers back.
// Usage: session_helper PROGRAM_DIR OUTPUT_FOLDER JOBS FILE...
#include "app/Tfm_main.h"
#include "ui/convert/ConversionController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QStringList files = args.mid(4);
    Tfm_main w(QStringLiteral("Video Converter"), args[1] + u'/', files);
    w.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w.form().lv->topLevelItemCount() < files.size())
            return;
        poll.stop();
        w.state().ProfileId = 7;
        w.context().profiles->SelectProfile(7);
        w.form().ed_output->setText(args[2]);
        Q_EMIT w.form().ed_output->editingFinished();
        w.state().JobsAtOnce = args[3].toInt();
        w.conversion().StartConversion();
    });
    poll.start(50);
    return app.exec();
}
