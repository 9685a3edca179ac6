// The folders are the layers of the program: every project include runs down this order, never
// up, and never sideways into a sibling of the same layer. The table below is the order itself
// (docs/architecture.md explains each layer); a file in a folder the table does not know fails,
// so a new folder must take its place here first.
#include "tests/support/TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

struct Layer {
    const char* folder;  // path prefix inside the source tree
    int rank;            // higher ranks may include lower ones
};

// Longest prefix wins, so "convert/ui" is a widget folder although "convert" is the engine.
constexpr Layer Layers[] = {
    {"platform", 0},                               // processes, INI files, shell, drives
    {"core", 1},                                   // AppState, shared records, editions, layouts
    {"profiles", 2}, {"sources", 3}, {"dvd", 4},   // each subsystem's computing logic
    {"transcoder", 5},                             // the contract register.dat, window and preview share
    {"convert", 6},                                // command builder and the widget-free batch engine
    {"preview", 7},                                // the player (reads DVD sectors through transcoder/)
    {"face", 8},                                   // design data: theme, layouts, hints, menus
    {"ui/base", 9},                                // the form, context, ports and prompt of the window
    {"ui", 10},                                    // the skin host, commands, menus and dialogs
    {"profiles/ui", 10}, {"sources/ui", 10}, {"convert/ui", 10}, {"dvd/ui", 10}, {"preview/ui", 10},
    {"app", 11},                                   // the composition root
    {"cli", 11},                                   // the command line on the engine
    {"tools", 11},                                 // register.dat, the artwork generator, dvd-info
};

const Layer* layerOf(const QString& path)
{
    const Layer* best = nullptr;
    for (const Layer& l : Layers) {
        const QString f = QString::fromLatin1(l.folder);
        if ((path.startsWith(f + u'/')) && (!best || f.size() > qsizetype(qstrlen(best->folder))))
            best = &l;
    }
    return best;
}

// An include is allowed when it stays in the file's own folder or runs to a lower rank. The
// composition root and the tools sit on top and may use anything below them.
bool allowed(const Layer& from, const Layer& to)
{
    if (&from == &to)
        return true;
    return to.rank < from.rank;
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void includesRunDown();
};

void TestLayers::includesRunDown()
{
    const QString root = QStringLiteral(VC_SOURCE_DIR);
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QStringList faults;
    int files = 0;
    for (const Layer& top : Layers) {
        if (QString::fromLatin1(top.folder).contains(u'/'))
            continue;  // walked with its parent
        QDirIterator it(root + u'/' + QString::fromLatin1(top.folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(root.size() + 1);
            const Layer* from = layerOf(path);
            QFile file(it.filePath());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            int lineNo = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++lineNo;
                const QRegularExpressionMatch m = include.match(line);
                if (!m.hasMatch())
                    continue;
                const QString target = m.captured(1);
                if (!QFile::exists(root + u'/' + target))
                    continue;  // generated or system header
                const Layer* to = layerOf(target);
                if (!to) {
                    faults << QStringLiteral("%1:%2: %3 is in no layer").arg(path).arg(lineNo).arg(target);
                    continue;
                }
                if (!allowed(*from, *to))
                    faults << QStringLiteral("%1:%2: %3 (%4) includes %5 (%6)")
                                  .arg(path).arg(lineNo).arg(QString::fromLatin1(from->folder)).arg(from->rank)
                                  .arg(target).arg(to->rank);
            }
        }
    }
    QVERIFY(files > 100);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

VC_TEST_MAIN(TestLayers)
#include "tst_layers.moc"
