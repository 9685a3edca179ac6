// The top-level folders are the layers of the program: every project include runs down this
// order, never up, and never sideways into a sibling of the same layer. The table below is the
// order itself (docs/architecture.md explains each layer); a file in a folder the table does not
// know fails, so a new folder must take its place here first. ui/ holds every widget; inside it
// a second table orders its own folders the same way (base below everything, one folder per
// subsystem's widgets, the window-wide commands on top).
#include "tests/support/CoreTestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

struct Layer {
    const char* folder;  // a folder of the source tree (of ui/ in the inner table)
    int rank;            // higher ranks may include lower ones
};

constexpr Layer Layers[] = {
    {"platform", 0},                               // processes, INI files, shell, drives
    {"core", 1},                                   // AppState, shared records, editions, layouts
    {"profiles", 2}, {"sources", 3}, {"dvd", 4},   // each subsystem's computing logic
    {"transcoder", 5},                             // the contract register.dat, window and preview share
    {"convert", 6},                                // command builder and the widget-free batch engine
    {"preview", 7},                                // the player (reads DVD sectors through transcoder/)
    {"face", 8},                                   // design data: theme, layouts, hints, menus
    {"ui", 9},                                     // every widget (ordered by UiLayers below)
    {"app", 10},                                   // the composition root
    {"cli", 10},                                   // the command line on the engine
    {"tools", 10},                                 // register.dat, the artwork generator, dvd-info
};

// The folders of ui/; "" stands for the files directly in ui/.
constexpr Layer UiLayers[] = {
    {"base", 0},                                   // the form, context, ports and prompt of the window
    {"skin", 1},                                   // the skin file and the host that builds the face
    {"profiles", 1}, {"sources", 1}, {"dvd", 1},   // each subsystem's widgets and controller
    {"convert", 1}, {"preview", 1},
    {"", 2},                                       // commands, menus, dialogs, keyboard, drops
};

// Where a path of the source tree stands: its layer and, under ui/, its layer inside ui/.
struct Place {
    const Layer* top = nullptr;
    const Layer* inner = nullptr;
};

const Layer* find(const auto& table, const QString& folder)
{
    for (const Layer& l : table)
        if (folder == QString::fromLatin1(l.folder))
            return &l;
    return nullptr;
}

Place placeOf(const QString& path)
{
    const QStringList parts = path.split(u'/');
    Place place;
    if (parts.size() < 2)
        return place;
    place.top = find(Layers, parts[0]);
    if (place.top && parts[0] == u"ui")
        place.inner = find(UiLayers, parts.size() > 2 ? parts[1] : QString());
    return place;
}

// An include is allowed when it stays in the file's own folder or runs to a lower rank. The
// composition root and the tools sit on top and may use anything below them.
bool allowed(const Layer& from, const Layer& to)
{
    if (&from == &to)
        return true;
    return to.rank < from.rank;
}

bool allowed(const Place& from, const Place& to)
{
    if (from.top != to.top)
        return allowed(*from.top, *to.top);
    return !from.inner || (to.inner && allowed(*from.inner, *to.inner));
}

// Every file stands in a known folder, and under ui/ in a known folder of ui/.
bool known(const Place& place)
{
    return place.top && (place.inner || qstrcmp(place.top->folder, "ui") != 0);
}

QString name(const Place& place)
{
    QString n = QString::fromLatin1(place.top->folder);
    if (place.inner && *place.inner->folder)
        n += u'/' + QString::fromLatin1(place.inner->folder);
    return n;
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
        QDirIterator it(root + u'/' + QString::fromLatin1(top.folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(root.size() + 1);
            const Place from = placeOf(path);
            if (!known(from)) {
                faults << QStringLiteral("%1 is in no layer").arg(path);
                continue;
            }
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
                const Place to = placeOf(target);
                if (!known(to)) {
                    faults << QStringLiteral("%1:%2: %3 is in no layer").arg(path).arg(lineNo).arg(target);
                    continue;
                }
                if (!allowed(from, to))
                    faults << QStringLiteral("%1:%2: %3 includes %4 (%5)")
                                  .arg(path).arg(lineNo).arg(name(from)).arg(target).arg(name(to));
            }
        }
    }
    QVERIFY(files > 100);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

VC_CORE_TEST_MAIN(TestLayers)
#include "tst_layers.moc"
