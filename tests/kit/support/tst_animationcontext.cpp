// Animation groups: completions come from the event loop once the group's animations have
// finished, even at duration 0; the implicit group; nesting.
#include <QtTest>

#include "kit/support/AnimationContext.h"

#include <QWidget>

using kit::AnimationContext;

// Runs AnimationContext on real widgets and a live event loop. Groups are opened by
// runAnimationGroup, by beginGrouping and endGrouping, or implicitly by asking for the current
// context; where completion matters, a handler records it in a local of the test. Handlers run
// only after control is back in the event loop, so a test first checks that nothing has been
// reported and then waits with QTRY. The count of open groups is static and shared by the tests,
// so each must leave it at 0.
class TestAnimationContext : public QObject {
    Q_OBJECT
private slots:
    // An implicit group is closed by the event loop, not by the test, so it may still be open when
    // a test function returns.
    void cleanup() { QTRY_COMPARE(AnimationContext::openGroupCount(), 0); }

    void completionComesFromTheEventLoop_data();
    void completionComesFromTheEventLoop();
    void completionWaitsForTheAnimations();
    void loneAnimationUsesTheImplicitGroup();
    void nestedGroupsCompleteOnTheirOwn();
    void aGroupOvertakenByALaterOneStillCompletes();
    void quittingWhileAGroupRunsEndsCleanly();
};

void TestAnimationContext::completionComesFromTheEventLoop_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("animates");
    QTest::newRow("duration 0 with a change") << 0.0 << true;
    QTest::newRow("no animations at all") << 0.25 << false;
}

void TestAnimationContext::completionComesFromTheEventLoop()
{
    QFETCH(double, duration);
    QFETCH(bool, animates);
    QWidget widget;
    widget.setGeometry(0, 0, 100, 100);
    int completions = 0;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(duration);
            if (animates)
                context.animate(&widget, "geometry", QRect(10, 10, 50, 50));
        },
        [&] { ++completions; });
    QCOMPARE(completions, 0); // never inside the call
    if (animates)
        QCOMPARE(widget.geometry(), QRect(10, 10, 50, 50)); // duration 0 applies at once
    QTRY_COMPARE(completions, 1);
}

void TestAnimationContext::completionWaitsForTheAnimations()
{
    QWidget a, b;
    a.setGeometry(0, 0, 100, 100);
    b.setGeometry(0, 0, 100, 100);
    QRect aAtCompletion, bAtCompletion;
    bool done = false;
    AnimationContext::beginGrouping();
    AnimationContext &context = AnimationContext::currentContext();
    context.setDuration(0.05);
    // With a linear curve b is near width 200 when a ends at 0.05 s, so a completion fired by the
    // first finished animation would not find b at 300.
    context.setTimingFunction(QEasingCurve::Linear);
    context.animate(&a, "geometry", QRect(0, 0, 200, 100));
    context.setDuration(0.1); // read at each animate call
    context.animate(&b, "geometry", QRect(0, 0, 300, 100));
    context.setCompletionHandler([&] {
        // The geometries are taken inside the handler: read after the wait, they could already be
        // final and hide a completion that came too early.
        aAtCompletion = a.geometry();
        bAtCompletion = b.geometry();
        done = true;
    });
    AnimationContext::endGrouping();
    QCOMPARE(a.geometry(), QRect(0, 0, 100, 100)); // animates, not set at once
    QTRY_VERIFY(done);
    QCOMPARE(aAtCompletion, QRect(0, 0, 200, 100));
    QCOMPARE(bAtCompletion, QRect(0, 0, 300, 100));
}

void TestAnimationContext::loneAnimationUsesTheImplicitGroup()
{
    QWidget widget;
    widget.setGeometry(0, 0, 100, 100);
    QCOMPARE(AnimationContext::openGroupCount(), 0);
    // With no group open, this call opens the implicit one. It needs no endGrouping, so the count
    // goes from 0 to 1 and back to 0 by itself.
    AnimationContext &context = AnimationContext::currentContext();
    QCOMPARE(AnimationContext::openGroupCount(), 1);
    QCOMPARE(context.duration(), AnimationContext::kDefaultDuration);
    context.setDuration(0.03);
    context.animate(&widget, "geometry", QRect(0, 0, 150, 100));
    QTRY_COMPARE(AnimationContext::openGroupCount(), 0);
    QTRY_COMPARE(widget.geometry(), QRect(0, 0, 150, 100));
}

void TestAnimationContext::nestedGroupsCompleteOnTheirOwn()
{
    QStringList order;
    AnimationContext::beginGrouping();
    // currentContext() is the innermost open group, so each handler belongs to the group begun
    // just before it.
    AnimationContext::currentContext().setCompletionHandler([&] { order << "outer"; });
    AnimationContext::beginGrouping();
    AnimationContext::currentContext().setCompletionHandler([&] { order << "inner"; });
    QCOMPARE(AnimationContext::openGroupCount(), 2);
    AnimationContext::endGrouping();
    AnimationContext::endGrouping();
    AnimationContext::endGrouping(); // none open: nothing happens
    QVERIFY(order.isEmpty());
    QTRY_COMPARE(order, QStringList({"inner", "outer"}));
}

void TestAnimationContext::aGroupOvertakenByALaterOneStillCompletes()
{
    QWidget view;
    view.setGeometry(0, 0, 100, 100);
    QStringList completions;
    // The handler runs after slide has returned, so it copies name; completions is a local of the
    // test and outlives the wait.
    auto slide = [&](int width, const QString &name) {
        AnimationContext::runAnimationGroup(
            [&](AnimationContext &context) {
                context.setDuration(0.2);
                context.animate(&view, "geometry", QRect(0, 0, width, 100));
            },
            [&completions, name] { completions << name; });
    };
    slide(200, "first");
    QTRY_VERIFY(view.width() > 100); // the first slide is under way when the second takes the property
    slide(300, "second");
    QTRY_COMPARE(completions, QStringList({"first", "second"}));
    // Width 300 also shows that the overtaken slide did not write its own 200 at the end.
    QCOMPARE(view.geometry(), QRect(0, 0, 300, 100));
}

void TestAnimationContext::quittingWhileAGroupRunsEndsCleanly()
{
    // The probe is a process of its own, so a crash during its shutdown shows up as an exit status
    // here and does not end this test run.
    QProcess probe;
    probe.start(QStringLiteral(ANIMATION_QUIT_PROBE), {});
    QVERIFY(probe.waitForFinished(30'000));
    // The exit code means something only after a normal exit, so the status is checked first.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

QTEST_MAIN(TestAnimationContext)
#include "tst_animationcontext.moc"
