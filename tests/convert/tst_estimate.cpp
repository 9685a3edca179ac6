// The whole batch's remaining time: a scripted timeline of progress, ends and pauses against the
// value the estimate must give at each step.
#include "convert/BatchEstimate.h"
#include "tests/support/CoreTestMain.h"

using namespace convert;

namespace {

// One step of a timeline: at `atMs`, `what` happens to `job`; then the estimate must read
// `expect` (-1: still estimating).
enum class Do { Progress, Finish, Fail, Pause, Resume, Check };
struct Step {
    qint64 atMs;
    Do what;
    int job = 0;
    double value = 0;
    qint64 expect = -2;  // -2: not checked
};

} // namespace

class TestEstimate : public QObject {
    Q_OBJECT
private slots:
    void timeline_data()
    {
        QTest::addColumn<std::vector<qint64>>("lengths");
        QTest::addColumn<std::vector<Step>>("steps");

        // Three 100 s files converted at 10x: 30 s of work in all.
        QTest::newRow("equal files") << std::vector<qint64>{100, 100, 100} << std::vector<Step>{
            {500, Do::Progress, 0, 5, -1},           // too early to tell
            {3000, Do::Progress, 0, 30, 27},         // 30 s in 3 s: 270 s left at 10x
            {10000, Do::Finish, 0, 0, 20},
            {15000, Do::Progress, 1, 50, 15},
        };
        // Paused time does not slow the rate down.
        QTest::newRow("pause excluded") << std::vector<qint64>{100, 100} << std::vector<Step>{
            {4000, Do::Progress, 0, 40, 16},
            {4000, Do::Pause, 0, 0, 16},
            {64000, Do::Check, 0, 0, 16},            // a minute paused changes nothing
            {64000, Do::Resume, 0, 0, 16},
            {68000, Do::Progress, 0, 80, 12},        // 80 s in 8 active s
        };
        // A failed job leaves nothing to do, and only what it converted counts.
        QTest::newRow("failure") << std::vector<qint64>{100, 100, 100} << std::vector<Step>{
            {5000, Do::Progress, 0, 50, 25},
            {6000, Do::Fail, 0, 0, 24},              // 50 s in 6 s; 200 s left
        };
        // Unknown lengths count as the known average; with none known there is no estimate.
        QTest::newRow("unknown length") << std::vector<qint64>{60, 0} << std::vector<Step>{
            {6000, Do::Finish, 0, 0, 6},             // 10x; the unknown one taken as 60 s
            {9000, Do::Progress, 1, 90, 0},          // longer than thought: ends any moment
        };
        QTest::newRow("nothing known") << std::vector<qint64>{0, 0} << std::vector<Step>{
            {9000, Do::Progress, 0, 90, -1},
        };
        // Two jobs at once add up.
        QTest::newRow("two at once") << std::vector<qint64>{100, 100, 100, 100} << std::vector<Step>{
            {5000, Do::Progress, 0, 25, 75},
            {5000, Do::Progress, 1, 25, 35},         // 50 s in 5 s; 350 s left
            {10000, Do::Finish, 0, 0, 22},           // 125 s in 10 s; 275 s left
        };
        QTest::newRow("all ended") << std::vector<qint64>{10} << std::vector<Step>{
            {500, Do::Finish, 0, 0, 0},
        };
    }

    void timeline()
    {
        QFETCH(std::vector<qint64>, lengths);
        QFETCH(std::vector<Step>, steps);
        BatchEstimate e;
        e.start(lengths, 0);
        for (const Step& s : steps) {
            switch (s.what) {
            case Do::Progress: e.progress(s.job, s.value, s.atMs); break;
            case Do::Finish: e.ended(s.job, s.atMs); break;
            case Do::Fail: e.ended(s.job, s.atMs, false); break;
            case Do::Pause: e.pause(s.atMs); break;
            case Do::Resume: e.resume(s.atMs); break;
            case Do::Check: break;
            }
            const auto got = e.remainingSec(s.atMs);
            QCOMPARE(got ? *got : -1, s.expect);
        }
    }

    // A short row converted fast, then a long one that converts nothing in its first seconds:
    // the raw estimate jumps several-fold, the shown one moves by a tenth a second at most and
    // still counts down with the clock once the rate is steady again.
    void shownFollowsSlowly()
    {
        BatchEstimate e;
        e.start({10, 120}, 0);
        e.progress(0, 10, 2000);
        e.ended(0, 2000);
        QCOMPARE(e.shownRemainingSec(2000), 24);   // 10 s in 2 s: 120 s left at 5x
        QCOMPARE(*e.remainingSec(5000), 60);       // nothing of the long row yet: 2x
        const qint64 shown = *e.shownRemainingSec(5000);
        QVERIFY2(shown <= 24 + 3 * (3 + 1), qPrintable(QString::number(shown)));  // at most +10% +1 s a second
        QVERIFY(shown >= 21);
        // The long row under way at last: the shown value has met the raw one.
        e.progress(1, 60, 20000);
        QCOMPARE(*e.remainingSec(20000), 17);
        const qint64 later = *e.shownRemainingSec(20000);
        QVERIFY2(qAbs(later - 17) <= 3, qPrintable(QString::number(later)));
        // Paused time neither counts down nor moves it.
        e.pause(20000);
        QCOMPARE(*e.shownRemainingSec(80000), later);
        // Nothing left: it reads 0 at once.
        e.resume(80000);
        e.ended(1, 81000);
        QCOMPARE(*e.shownRemainingSec(81000), 0);
    }

    void text()
    {
        QCOMPARE(RemainingText(750, 2, 5), QStringLiteral("Remaining about 00:12:30 (2 of 5)"));
        QCOMPARE(RemainingText(std::nullopt, 1, 5), QStringLiteral("Remaining: estimating"));
        QCOMPARE(RemainingText(0, 6, 5), QStringLiteral("Remaining about 00:00:00 (5 of 5)"));
    }
};


VC_CORE_TEST_MAIN(TestEstimate)
#include "tst_estimate.moc"
