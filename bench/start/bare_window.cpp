// The yardstick of the start benchmark: the least a Qt Widgets program of this tree pays to
// put a window of the main window's size on screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(781, 558);
    window.show();
    return QApplication::exec();
}
