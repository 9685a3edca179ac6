// The preview's arithmetic as tables (its "vts://" locator: tests/transcoder).
#include "preview/PreviewMath.h"
#include "tests/support/CoreTestMain.h"

// Table-driven checks of preview::RoundSeconds and preview::MulDiv, where each _data slot supplies
// the rows for its namesake.
class PreviewMathTest : public QObject {
    Q_OBJECT
private slots:
    void roundSeconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.4") << 2.4 << 2;
        QTest::newRow("62.6") << 62.6 << 63;
        // Ties go to the even integer: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0 and -1.5 gives -2.
        QTest::newRow("half to even down") << 2.5 << 2;
        QTest::newRow("half to even up") << 3.5 << 4;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("negative half") << -1.5 << -2;
        // Values beyond int saturate at 2147483647, and NaN yields 0.
        QTest::newRow("huge") << 1e12 << 2147483647;
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void roundSeconds()
    {
        QFETCH(double, seconds);
        QFETCH(int, rounded);
        QCOMPARE(preview::RoundSeconds(seconds), rounded);
    }

    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        // a*b/c rounded to nearest: 61*10000/600 = 1016.67, so 1017.
        QTest::newRow("61 s of 600 on the bar") << 61 << 10000 << 600 << 1017;
        QTest::newRow("bar 5000 of 600 s") << 5000 << 600 << 10000 << 300;
        QTest::newRow("half rounds up") << 1 << 1 << 2 << 1;
        // Halves round away from zero: -1*1/2 = -0.5 gives -1.
        QTest::newRow("negative half away from zero") << -1 << 1 << 2 << -1;
        // 2000000000*10000 exceeds int, so the product is formed in 64 bits before dividing by
        // 20000.
        QTest::newRow("64-bit intermediate") << 2000000000 << 10000 << 20000 << 1000000000;
        // A zero divisor, and a result beyond int (4000000000 in the next row), both return -1.
        QTest::newRow("division by zero") << 5 << 10000 << 0 << -1;
        QTest::newRow("overflow") << 2000000000 << 2 << 1 << -1;
    }
    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        QCOMPARE(preview::MulDiv(a, b, c), result);
    }
};

VC_CORE_TEST_MAIN(PreviewMathTest)
#include "tst_PreviewMath.moc"
