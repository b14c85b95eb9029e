// Animation groups over Qt animations.
#include "kit/support/AnimationContext.h"

#include <QCoreApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <memory>
#include <vector>

namespace kit {

namespace {
std::vector<std::unique_ptr<AnimationContext>> &openGroups()
{
    static std::vector<std::unique_ptr<AnimationContext>> groups;
    return groups;
}

// Closed groups whose animations still run.
std::vector<std::shared_ptr<AnimationContext>> &runningGroups()
{
    static std::vector<std::shared_ptr<AnimationContext>> groups;
    static const bool dropAtExit = [] {
        // Qt animations must go while the application object still exists: a group still
        // running at quit would otherwise be deleted by static destruction, after Qt is gone.
        qAddPostRoutine([] {
            auto doomed = std::move(groups); // their stop signals then find an empty list
            groups.clear();
            doomed.clear();
            openGroups().clear();
        });
        return true;
    }();
    (void)dropAtExit;
    return groups;
}

void runLater(std::function<void()> work)
{
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

// Closes the implicit group once nothing explicit is open above it.
void scheduleImplicitClose()
{
    runLater([] {
        if (openGroups().size() == 1)
            AnimationContext::endGrouping();
        else if (!openGroups().empty())
            scheduleImplicitClose();
    });
}
} // namespace

AnimationContext::AnimationContext() : m_group(new QParallelAnimationGroup()) {}

AnimationContext::~AnimationContext()
{
    delete m_group;
}

void AnimationContext::beginGrouping()
{
    openGroups().push_back(std::make_unique<AnimationContext>());
}

void AnimationContext::endGrouping()
{
    auto &groups = openGroups();
    if (groups.empty())
        return;
    std::shared_ptr<AnimationContext> context(groups.back().release());
    groups.pop_back();
    // The context (and with it the Qt group) lives until its completion has run.
    auto complete = [](std::shared_ptr<AnimationContext> done) {
        runLater([done] {
            if (done->m_completion)
                done->m_completion();
        });
    };
    QParallelAnimationGroup *group = context->m_group;
    if (group->animationCount() == 0) {
        complete(context);
        return;
    }
    runningGroups().push_back(context);
    // Stopped, not finished: a later animation of the same property stops this one before its
    // end, and the group then stops without finishing. Its completion must run all the same.
    QObject::connect(group, &QAbstractAnimation::stateChanged, group,
                     [raw = context.get(), complete](QAbstractAnimation::State newState) {
                         if (newState != QAbstractAnimation::Stopped)
                             return;
                         auto &running = runningGroups();
                         for (auto it = running.begin(); it != running.end(); ++it) {
                             if (it->get() == raw) {
                                 std::shared_ptr<AnimationContext> done = *it;
                                 running.erase(it);
                                 complete(done);
                                 return;
                             }
                         }
                     });
    group->start();
}

AnimationContext &AnimationContext::currentContext()
{
    auto &groups = openGroups();
    if (groups.empty()) {
        beginGrouping();
        scheduleImplicitClose();
    }
    return *groups.back();
}

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext &)> &changes,
                                         std::function<void()> completion)
{
    beginGrouping();
    AnimationContext &context = *openGroups().back();
    if (changes)
        changes(context);
    context.setCompletionHandler(std::move(completion));
    endGrouping();
}

int AnimationContext::openGroupCount()
{
    return int(openGroups().size());
}

void AnimationContext::animate(QObject *target, const QByteArray &property, const QVariant &end)
{
    if (!target)
        return;
    if (!(m_duration > 0)) {
        target->setProperty(property.constData(), end);
        return;
    }
    auto animation = new QPropertyAnimation(target, property);
    animation->setDuration(int(m_duration * 1000));
    animation->setEasingCurve(m_timing);
    animation->setEndValue(end);
    addAnimation(animation);
}

void AnimationContext::addAnimation(QAbstractAnimation *animation)
{
    if (animation)
        m_group->addAnimation(animation);
}

} // namespace kit
