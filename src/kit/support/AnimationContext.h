// Animation groups over Qt animations. A group collects the animations made while it is open,
// with the group's duration and timing curve, starts them together when it closes, and then
// runs its completion handler from the event loop, once all of them have finished. The
// completion never runs inside the call that closes the group, not even with duration 0 or
// no animations at all.
//
// Outside any explicit group, currentContext() opens an implicit one that closes on the next
// turn of the event loop, so a lone animate() call also animates.
#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QPointer>
#include <QVariant>

#include <functional>

class QAbstractAnimation;
class QParallelAnimationGroup;

namespace kit {

class AnimationContext {
public:
    static constexpr double kDefaultDuration = 0.25;

    static void beginGrouping();
    // Closes the innermost group; does nothing when none is open.
    static void endGrouping();
    // The innermost open group (opening the implicit one when none is).
    static AnimationContext &currentContext();
    // beginGrouping, `changes` with the new context, the completion handler, endGrouping.
    static void runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                  std::function<void()> completion = {});
    // How many groups are open, the implicit one included.
    static int openGroupCount();

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    QEasingCurve timingFunction() const { return m_timing; }
    void setTimingFunction(const QEasingCurve &curve) { m_timing = curve; }
    void setCompletionHandler(std::function<void()> handler) { m_completion = std::move(handler); }

    // Animates `property` of `target` from its present value to `end` over the group's
    // duration as it stands now. A duration of 0 or less writes the value at once.
    void animate(QObject *target, const QByteArray &property, const QVariant &end);
    // Takes an animation the caller built; it starts when the group closes.
    void addAnimation(QAbstractAnimation *animation);

    AnimationContext();
    ~AnimationContext();
    AnimationContext(const AnimationContext &) = delete;
    AnimationContext &operator=(const AnimationContext &) = delete;

private:
    double m_duration = kDefaultDuration;
    QEasingCurve m_timing = QEasingCurve::InOutQuad;
    std::function<void()> m_completion;
    QParallelAnimationGroup *m_group;
};

} // namespace kit
