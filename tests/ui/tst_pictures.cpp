// Shortening a text keeping its bracketed end, and reading the picture set for the screen's
// device pixel ratio: the built artwork's double-size variants, and a variant of the wrong size
// or none at all falling back to the plain picture.
#include "face/PictureSets.h"
#include "tests/support/TestMain.h"
#include "ui/base/Elide.h"
#include "ui/base/Pictures.h"

#include <QDirIterator>
#include <QFontMetrics>
#include <QImageReader>
#include <QTemporaryDir>

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void keepingEnd_data();
    void keepingEnd();
    void builtArtworkHasEveryDoubleSize();
    void readsTheSetForTheRatio();
};

void TestPictures::keepingEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");      // in average characters of the font
    QTest::addColumn<QString>("shown");  // "=": the text itself; else how the result must end
    QTest::newRow("fits") << "AVI - XviD Movie(*.avi)" << 40 << "=";
    QTest::newRow("profile name") << "Super Video CD - MPEG2 PS Format(*.mpg)" << 20 << QStringLiteral("\u2026(*.mpg)");
    QTest::newRow("stream") << "Lithuanian Unknown 8ch (0x07)" << 16 << QStringLiteral("\u2026(0x07)");
    QTest::newRow("no bracket") << "The Original Video Quliay" << 12 << QStringLiteral("\u2026");
    QTest::newRow("all in brackets") << "(a long text in brackets only)" << 12 << QStringLiteral("\u2026");
    QTest::newRow("too narrow for the end") << "Super Video CD - MPEG2 PS Format(*.mpg)" << 5 << QStringLiteral("\u2026");
}

void TestPictures::keepingEnd()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics m(font);
    const int pixels = width * m.averageCharWidth();
    const QString result = elide::keepingEnd(text, m, pixels);
    QVERIFY2(m.horizontalAdvance(result) <= pixels, qPrintable(result));
    if (shown == QLatin1String("=")) {
        QCOMPARE(result, text);
        return;
    }
    QVERIFY2(result.endsWith(shown), qPrintable(result));
    // The beginning is the text's own, never empty.
    const QString head = result.left(result.indexOf(QChar(0x2026)));
    QVERIFY2(!head.isEmpty() && text.startsWith(head), qPrintable(result));
}

void TestPictures::builtArtworkHasEveryDoubleSize()
{
    // Every picture the build draws (besides the desktop icons, sized by folder) has its variant
    // at exactly twice its size.
    QDirIterator it(QStringLiteral(VC_PROGRAM_DIR), {QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int pictures = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.contains(QStringLiteral("@2x.")) || file.contains(QStringLiteral("/icons/")))
            continue;
        ++pictures;
        const QString sharp = face::doubleSizeFile(file);
        QVERIFY2(QFile::exists(sharp), qPrintable(sharp));
        QCOMPARE(QImageReader(sharp).size(), QImageReader(file).size() * 2);
    }
    QVERIFY(pictures > 300);
    for (const char* folder : {"16x16@2", "256x256@2"})
        QCOMPARE(QImageReader(QStringLiteral(VC_PROGRAM_DIR "/icons/hicolor/%1/apps/videoconverter.png").arg(QLatin1String(folder))).size().width(),
                 QByteArray(folder).split('x').first().toInt() * 2);
}

void TestPictures::readsTheSetForTheRatio()
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(dir.filePath(name)));
    };
    write(QStringLiteral("button.png"), {10, 6}, Qt::red);
    write(QStringLiteral("button@2x.png"), {20, 12}, Qt::green);
    write(QStringLiteral("odd.png"), {10, 6}, Qt::red);
    write(QStringLiteral("odd@2x.png"), {30, 18}, Qt::green);  // not twice the size
    write(QStringLiteral("single.png"), {10, 6}, Qt::red);

    const struct {
        const char* file;
        qreal ratio;
        QSize pixels;
        qreal pictureRatio;
    } cases[] = {
        {"button.png", 1, {10, 6}, 1},  {"button.png", 2, {20, 12}, 2}, {"button.png", 1.5, {20, 12}, 2},
        {"odd.png", 2, {10, 6}, 1},     {"single.png", 2, {10, 6}, 1},
    };
    for (const auto& c : cases) {
        const QImage image = pictures::read(dir.filePath(QLatin1String(c.file)), c.ratio);
        const QString what = QStringLiteral("%1 at %2").arg(QLatin1String(c.file)).arg(c.ratio);
        QVERIFY2(image.size() == c.pixels, qPrintable(what));
        QVERIFY2(image.devicePixelRatio() == c.pictureRatio, qPrintable(what));
        // Drawn at the plain picture's size either way.
        QVERIFY2(image.deviceIndependentSize().toSize() == QSize(10, 6), qPrintable(what));
    }
    QVERIFY(pictures::read(dir.filePath(QStringLiteral("missing.png")), 2).isNull());
}

VC_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
