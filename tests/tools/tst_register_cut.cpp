// Cuts through the built register.dat with real ffmpeg: 5 s to 12 s of a clip that shows its own
// time, from a file and from the same clip authored as a DVD title, must last 7 s within a frame,
// start on the source's frame at 5 s and keep the click where it belongs; progress counts the
// cut's length; a start past the end fails leaving nothing; malformed cuts are refused.
#include "tests/support/CutMedia.h"
#include "tests/support/TestMain.h"
#include "tests/tools/RegisterRun.h"

#include <QtTest>

using namespace regtest;

namespace {

// A job's pieces as the program passes them for an MP4 profile, after the cut and the input.
QStringList job(const QStringList& cut, const QString& input, const QString& output, const QStringList& limit = {})
{
    return QStringList{"-y"} + cut + QStringList{"-i", input, "-r", "25", "-b", "800000", "-ab", "128000", "-ac", "2"} + limit
           + QStringList{"-s", "320x240", "-ar", "44100", output};
}

long long lastProgressSeconds(const QByteArray& out)
{
    const QList<QByteArray> lines = out.split('\r');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains("time="))
            return progressSeconds(*it);
    return -1;
}

QString lastLine(const QByteArray& err)
{
    const QList<QByteArray> lines = err.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last());
}

} // namespace

class TstRegisterCut : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString clip_, disc_;
    int serial_ = 0;

    QString out(const QString& ext = QStringLiteral(".mp4"))
    {
        return dir_.path() + QStringLiteral("/out%1").arg(++serial_) + ext;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        clip_ = dir_.path() + QStringLiteral("/stamp.mp4");
        QVERIFY(cutmedia::makeStampClip(clip_));
        disc_ = dir_.path() + QStringLiteral("/disc");
        QVERIFY(cutmedia::authorDvd(clip_, disc_));
    }

    void cutOfAFile_data()
    {
        QTest::addColumn<QStringList>("cut");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");
        QTest::newRow("5 to 12") << QStringList{"-ss", "00:00:05.000", "-to", "00:00:12.000"} << 5.0 << 7.0;
        QTest::newRow("start only") << QStringList{"-ss", "00:00:15.000"} << 15.0 << 5.0;
        QTest::newRow("end only") << QStringList{"-to", "00:00:09.000"} << 0.0 << 9.0;
    }
    void cutOfAFile()
    {
        QFETCH(QStringList, cut);
        QFETCH(double, start);
        QFETCH(double, length);
        const QString output = out();
        const Run r = run(job(cut, clip_, output));
        QVERIFY2(r.code == 0, r.err.constData());
        const QString wrong = cutmedia::checkCut(output, clip_, start, length);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Progress counts from the cut's start: it ends at the cut's length, not the source's.
        const long long last = lastProgressSeconds(r.out);
        QVERIFY2(last >= length - 1 && last <= length, qPrintable(QString::number(last)));
    }

    void cutOfADvdTitle()
    {
        const QString ref = QStringLiteral("vts://01*0*%1*0x80*0*/%2").arg(cutmedia::lastSector(disc_)).arg(disc_);
        const QString output = out();
        // The title's own limit (" -t" of a DVD job) stays on the line beside the cut.
        const Run r = run(job({"-ss", "00:00:05.000", "-to", "00:00:12.000"}, ref, output, {"-t", "00:00:20"}));
        QVERIFY2(r.code == 0, r.err.constData());
        const QString vob = disc_ + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB");
        const QString wrong = cutmedia::checkCut(output, vob, 5.0, 7.0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(lastProgressSeconds(r.out) <= 7);

        // An open end stops at the title's limit: 20 s less the start.
        const QString tail = out();
        QCOMPARE(run(job({"-ss", "00:00:16.000"}, ref, tail, {"-t", "00:00:20"})).code, 0);
        QVERIFY(std::abs(cutmedia::duration(tail) - 4.0) <= 1.0 / cutmedia::FrameRate);
    }

    void startPastTheEnd_data()
    {
        QTest::addColumn<bool>("dvd");
        QTest::newRow("file") << false;
        QTest::newRow("dvd title") << true;
    }
    void startPastTheEnd()
    {
        QFETCH(bool, dvd);
        const QString input = dvd ? QStringLiteral("vts://01*0*%1*0x80*0*/%2").arg(cutmedia::lastSector(disc_)).arg(disc_) : clip_;
        const QString output = out();
        const Run r = run(job({"-ss", "00:00:30.000", "-to", "00:00:40.000"}, input, output, dvd ? QStringList{"-t", "00:00:20"} : QStringList{}));
        QVERIFY(r.code != 0);
        QVERIFY2(lastLine(r.err).contains(QStringLiteral("past the end")), r.err.constData());
        QVERIFY(QDir(dir_.path()).entryList({QFileInfo(output).completeBaseName() + QStringLiteral("*")}, QDir::Files).isEmpty());
        QVERIFY(QDir(dir_.path()).entryList({QStringLiteral(".out*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void malformedCuts_data()
    {
        QTest::addColumn<QStringList>("cut");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a time") << QStringList{"-ss", "five"} << "not a time";
        QTest::newRow("negative") << QStringList{"-ss", "-00:00:01"} << "start";
        QTest::newRow("start after end") << QStringList{"-ss", "00:00:09.000", "-to", "00:00:05.000"} << "before its end";
        QTest::newRow("start at end") << QStringList{"-ss", "00:00:05.000", "-to", "00:00:05.000"} << "before its end";
    }
    void malformedCuts()
    {
        QFETCH(QStringList, cut);
        QFETCH(QString, says);
        const QString output = out();
        const Run r = run(job(cut, clip_, output));
        QCOMPARE(r.code, 100);
        QVERIFY2(lastLine(r.err).contains(says), r.err.constData());
        QVERIFY(!QFile::exists(output));
    }
};

VC_TEST_MAIN(TstRegisterCut)
#include "tst_register_cut.moc"
