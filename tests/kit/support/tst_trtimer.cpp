// The block timer: firing, pausing, stopping, ownership, its description, and intervals of
// zero or less.
#include <QtTest>

#include "kit/support/TRTimer.h"

#include <QTimer>

#include <climits>
#include <cmath>

namespace {
// Waits, through the event loop, until a timer started after `timer` with `seconds` more has
// fired: anything the first timer was going to do by then has happened.
void waitPast(double seconds)
{
    // The flag is set from a single-shot of `seconds` turned to milliseconds, so 0.05 waits 50 ms.
    // QTRY_VERIFY keeps the event loop running meanwhile, which the timers under test need in
    // order to fire.
    bool fired = false;
    QTimer::singleShot(int(seconds * 1000), [&fired] { fired = true; });
    QTRY_VERIFY(fired);
}

// Names itself as the template argument, so that the inherited factory can make this class. The
// value in extra shows later that a real SubTimer was constructed.
class SubTimer : public TRTimerSubclass<SubTimer> {
public:
    int extra = 42;
};

// The second argument names the parent, which puts this class two levels below TRTimer and tests
// the factory on a deeper chain.
class SubSubTimer : public TRTimerSubclass<SubSubTimer, SubTimer> {
public:
    int more = 7;
};
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows first, and its
// partner then runs once per row.
class TestTRTimer : public QObject {
    Q_OBJECT
private slots:
    void oneShotFiresOnceWithItself();
    void repeatingFiresUntilInvalidated();
    void pauseAndRunAgain();
    void runTwiceLeavesOneTimer();
    void withoutCallbackFiresNothing();
    void keepsItselfWhileScheduled();
    void makesTheReceivingClass();
    void description_data();
    void description();
    void shortRepeatingIntervalsDoNotSpin_data();
    void shortRepeatingIntervalsDoNotSpin();
    void repeatingZeroIntervalStillFires();
};

void TestTRTimer::oneShotFiresOnceWithItself()
{
    // Keeping the pointers checks both the number of calls and which timer was passed.
    QList<TRTimer *> calls;
    auto timer =
        TRTimer::timerWithInterval_repeats_didFinishBlock(0.01, false, [&](TRTimer *t) { calls << t; });
    QVERIFY(timer->timer() && timer->timer()->isActive());
    QVERIFY(!timer->running()); // nothing sets it
    QTRY_COMPARE(calls.size(), 1);
    QCOMPARE(calls.first(), timer.get());
    waitPast(0.05);
    QCOMPARE(calls.size(), 1);
    QVERIFY(timer->timer()); // spent, still there
    QVERIFY(!timer->timer()->isActive());
}

void TestTRTimer::repeatingFiresUntilInvalidated()
{
    int count = 0;
    auto timer = TRTimer::timerWithInterval_repeats_didFinishBlock(0.01, true, [&](TRTimer *t) {
        // Stops the timer from inside its own callback. A fourth tick would raise count to 4,
        // which the check after the wait would catch.
        if (++count == 3)
            t->invalidate();
    });
    QTRY_COMPARE(count, 3);
    waitPast(0.05);
    QCOMPARE(count, 3);
    QCOMPARE(timer->timer(), nullptr);
    // Invalidating drops the callback as well as the QTimer, so the later run() makes a new QTimer
    // with nothing to call.
    QVERIFY(!timer->didFinishBlock());

    timer->run(); // stopped: runs, fires nothing
    QVERIFY(timer->timer());
    waitPast(0.05);
    QCOMPARE(count, 3);
}

void TestTRTimer::pauseAndRunAgain()
{
    int count = 0;
    auto timer = TRTimer::timerWithInterval_repeats_didFinishBlock(0.02, false, [&](TRTimer *) { ++count; });
    // Unlike invalidate(), this drops only the QTimer and keeps the callback, which is what lets
    // run() start it again.
    timer->invalidateTimerOnly();
    QCOMPARE(timer->timer(), nullptr);
    QVERIFY(timer->didFinishBlock());
    waitPast(0.06);
    QCOMPARE(count, 0);
    timer->run();
    QTRY_COMPARE(count, 1);
}

void TestTRTimer::runTwiceLeavesOneTimer()
{
    int count = 0;
    auto timer = TRTimer::timerWithInterval_repeats_didFinishBlock(0.02, false, [&](TRTimer *) { ++count; });
    // A QPointer becomes null if its QTimer is deleted, so the old one can be checked below
    // whether it was deleted or just stopped.
    QPointer<QTimer> first = timer->timer();
    timer->run();
    QVERIFY(timer->timer() != first);
    QVERIFY(!first || !first->isActive());
    QTRY_COMPARE(count, 1);
    waitPast(0.06);
    // Had the first QTimer survived run(), both would have fired and count would be 2.
    QCOMPARE(count, 1);
}

void TestTRTimer::withoutCallbackFiresNothing()
{
    auto timer = TRTimer::timerWithInterval_repeats_didFinishBlock(0.01, false, {});
    QPointer<QTimer> qtTimer = timer->timer();
    // With no callback to observe, a single-shot QTimer turning inactive is the sign that it
    // fired.
    QTRY_VERIFY(!qtTimer->isActive()); // it fired, calling nothing
    QCOMPARE(timer->timer(), qtTimer.data());
}

void TestTRTimer::keepsItselfWhileScheduled()
{
    int repeats = 0;
    // Only a weak pointer is kept, so the returned owner is gone after this statement. If the
    // timer is still alive, it is because it holds itself.
    std::weak_ptr<TRTimer> repeating =
        TRTimer::timerWithInterval_repeats_didFinishBlock(0.01, true, [&](TRTimer *) { ++repeats; });
    QTRY_VERIFY(repeats >= 2);
    QVERIFY(!repeating.expired());
    // The temporary from lock() keeps the object alive during the call. It goes at the end of the
    // statement, so the timer must have expired by the next line.
    repeating.lock()->invalidate();
    QVERIFY(repeating.expired());

    bool fired = false;
    std::weak_ptr<TRTimer> once =
        TRTimer::timerWithInterval_repeats_didFinishBlock(0.01, false, [&](TRTimer *) { fired = true; });
    QVERIFY(!once.expired());
    QTRY_VERIFY(fired);
    QVERIFY(once.expired()); // a spent one-shot lets go of itself
}

void TestTRTimer::makesTheReceivingClass()
{
    // The class the call is written through is the class made, and the one the callback gets.
    auto timer =
        SubTimer::timerWithInterval_repeats_userInfo_didFinishBlock(1, true, QStringLiteral("info"), {});
    auto *made = dynamic_cast<SubTimer *>(timer.get());
    QVERIFY(made);
    QCOMPARE(made->extra, 42);
    QCOMPARE(timer->userInfo().toString(), QStringLiteral("info"));
    QVERIFY(timer->repeats());
    // A scheduled repeating timer holds itself, so it would outlive the test without this.
    timer->invalidate();

    QList<TRTimer *> called;
    auto deeper =
        SubSubTimer::timerWithInterval_repeats_didFinishBlock(0.01, false, [&](TRTimer *t) { called << t; });
    QVERIFY(dynamic_cast<SubSubTimer *>(deeper.get()));
    QTRY_COMPARE(called.size(), 1);
    QVERIFY(dynamic_cast<SubSubTimer *>(called.first()));
    QCOMPARE(dynamic_cast<SubSubTimer *>(called.first())->more, 7);

    auto plain = TRTimer::timerWithInterval_repeats_didFinishBlock(1, false, {});
    QVERIFY(!dynamic_cast<SubTimer *>(plain.get()));
    plain->invalidate();
}

void TestTRTimer::description_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<QVariant>("userInfo");
    QTest::addColumn<QString>("tail");
    // The tail leaves out the address, which differs from run to run. Intervals print with six
    // decimals, and an invalid QVariant prints as (null).
    QTest::newRow("blinking") << 0.8 << true << QVariant()
                              << "interval=0.800000, repeats=YES, userInfo=(null)>";
    QTest::newRow("text") << 1.5 << false << QVariant("blink")
                          << "interval=1.500000, repeats=NO, userInfo=blink>";
    QTest::newRow("number") << 2.0 << false << QVariant(7) << "interval=2.000000, repeats=NO, userInfo=7>";
}

void TestTRTimer::description()
{
    QFETCH(double, interval);
    QFETCH(bool, repeats);
    QFETCH(QVariant, userInfo);
    QFETCH(QString, tail);
    auto timer = TRTimer::timerWithInterval_repeats_userInfo_didFinishBlock(interval, repeats, userInfo, {});
    const QString address = QStringLiteral("0x%1").arg(quintptr(timer.get()), 0, 16);
    QCOMPARE(timer->description(), QStringLiteral("<TRTimer %1, ").arg(address) + tail);
    timer->invalidate();
}

void TestTRTimer::shortRepeatingIntervalsDoNotSpin_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("zero, repeating") << 0.0 << true << 10;
    QTest::newRow("negative, repeating") << -1.0 << true << 10;
    // NaN compares false with everything, so a plain "less than the floor" test would miss it.
    QTest::newRow("not a number, repeating") << std::nan("") << true << 10;
    QTest::newRow("zero, once: next turn") << 0.0 << false << 0;
    QTest::newRow("negative, once") << -5.0 << false << 0;
    QTest::newRow("tiny, repeating: the same floor") << 0.0001 << true << 10;
    QTest::newRow("5 ms, repeating") << 0.005 << true << 10;
    QTest::newRow("at the floor") << 0.01 << true << 10;
    QTest::newRow("above the floor") << 0.02 << true << 20;
    // 0.0001 s is 0.1 ms, and the 1 expected here shows that a positive one-shot delay is not cut
    // down to 0.
    QTest::newRow("tiny, once: no floor") << 0.0001 << false << 1;
    QTest::newRow("blinking") << 0.8 << true << 800;
    // 1e12 s is 1e15 ms, far more than an int holds, so the result stops at INT_MAX.
    QTest::newRow("beyond a Qt timer") << 1e12 << false << INT_MAX;
}

void TestTRTimer::shortRepeatingIntervalsDoNotSpin()
{
    QFETCH(double, interval);
    QFETCH(bool, repeats);
    QFETCH(int, milliseconds);
    QCOMPARE(TRTimer::scheduledMilliseconds(interval, repeats), milliseconds);
}

void TestTRTimer::repeatingZeroIntervalStillFires()
{
    int count = 0;
    // Must come before the timer is made, as the warning is expected during creation. The test
    // fails if it never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("TRTimer interval 0 is below 0.01 s; repeating every 0.01 s"));
    auto timer = TRTimer::timerWithInterval_repeats_didFinishBlock(0, true, [&](TRTimer *) { ++count; });
    QCOMPARE(timer->timer()->interval(), 10);
    // The floor applies to the QTimer only; interval() still returns the 0 that was passed in.
    QCOMPARE(timer->interval(), 0.0);
    QTRY_VERIFY(count >= 2);
    // The callback refers to the local count, so the timer has to stop before this function
    // returns.
    timer->invalidate();
}

QTEST_MAIN(TestTRTimer)
#include "tst_trtimer.moc"
