// Seeded single-byte mutations of the authored disc's title-set IFO files (the BUP left intact
// beside them), each listed the way the window lists a disc: the IFO checker in this process,
// then the reader process (dvd-info --lines) per title set. Any crash in this process fails the
// run by itself; a crash of the reader process means the checker let through bytes that crash
// libdvdread, and fails the test with the mutation that did it.
#include "dvd/DvdListing.h"
#include "dvd/IfoCheck.h"
#include "dvd/ProcessIfoReader.h"
#include "tests/support/DiscCopy.h"
#include "tests/support/CoreTestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace dvd;

class TestDvdFuzz : public QObject {
    Q_OBJECT
private slots:
    void singleByteMutations()
    {
        constexpr int kMutations = 400;
        QTemporaryDir dir;
        QVERIFY2(disccopy::CopyDisc(dir.path()), "the DVD fixture is missing");
        const QByteArray pristine[2] = {disccopy::ReadTitleSetIfo(dir.path(), 1), disccopy::ReadTitleSetIfo(dir.path(), 2)};
        QVERIFY(!pristine[0].isEmpty() && !pristine[1].isEmpty());
        QRandomGenerator random(20240613);
        int refused = 0, crashed = 0, listedRows = 0;
        QStringList crashes;
        for (int m = 0; m < kMutations; ++m) {
            const int set = 1 + int(random.bounded(2));
            QByteArray ifo = pristine[set - 1];
            // A quarter of the changes land anywhere, a quarter among the information table's
            // pointers to the other tables, a quarter in the program chain table's header and
            // entries, a quarter in its chains: where the library's walk is longest.
            const qint64 table = disccopy::ChainTableOffset(ifo);
            const qint64 entries = 8 + 8 * (uchar(ifo[table]) << 8 | uchar(ifo[table + 1]));
            const qint64 at = m % 4 == 0   ? random.bounded(qint64(ifo.size()))
                              : m % 4 == 1 ? 0xC8 + random.bounded(qint64(0x20))
                              : m % 4 == 2 ? table + random.bounded(entries)
                                           : table + entries + random.bounded(qint64(1024));
            char value = char(random.bounded(256));
            if (value == ifo[at])
                value = char(~value);
            ifo[at] = value;
            const QString mutation = QStringLiteral("VTS_0%1_0.IFO byte %2 = 0x%3").arg(set).arg(at).arg(uchar(value), 2, 16, QChar('0'));
            for (int s = 1; s <= 2; ++s) {
                QFile f(disccopy::TitleSetIfoPath(dir.path(), s));
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(s == set ? ifo : pristine[s - 1]);
            }

            std::string why;
            ifo::CheckTitleSetIfo(reinterpret_cast<const uint8_t*>(ifo.constData()), size_t(ifo.size()), why);

            ProcessIfoReader reader(QStringLiteral(VC_PROGRAM_DIR "/dvd-info"));
            DvdList list;
            QVERIFY(FindTitleSets(reader, dir.path(), m % 3 == 0, list));
            listedRows += list.rowCount();
            // The untouched title set always lists.
            const TIFOSelint& other = list.TitleSets[set == 1 ? 1 : 0];
            QVERIFY2(other.EndRow > other.FirstRow, qPrintable(mutation));
            for (const QString& r : reader.refusals()) {
                if (r.contains(QLatin1String("crashed")) || r.contains(QLatin1String("longer than"))) {
                    ++crashed;
                    crashes << mutation + ": " + r;
                } else {
                    ++refused;
                }
            }
        }
        qInfo("%d mutations: %d title sets refused by the checker, %d reader crashes, %d rows listed", kMutations, refused,
              crashed, listedRows);
        QVERIFY2(crashes.isEmpty(), qPrintable(crashes.join('\n')));
        QVERIFY(refused > 0);
    }
};

VC_CORE_TEST_MAIN(TestDvdFuzz)
#include "tst_dvd_fuzz.moc"
