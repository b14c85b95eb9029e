// HYSwitchView: the sliding on/off switch.
#include "kit/switch/HYSwitchView.h"

#include "kit/controllers/ResponderChain.h"
#include "kit/support/AnimationContext.h"
#include "kit/support/Images.h"
#include "kit/support/KitLogging.h"
#include "kit/switch/HYSwitchViewAccessibility.h"
#include "kit/switch/ImageView.h"
#include "kit/switch/LayerView.h"
#include "kit/views/ViewAlpha.h"
#include "platform/defaults/UserDefaults.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>

using kit::AnimationContext;
using kit::ImageView;
using kit::LayerView;

namespace {

// Builds the switch from stacked child widgets and runs its state changes through one setter.
// Set-up reads the three images, fixes four frames from the width at that moment and places the
// views; until then there is nothing to move. Clicks, the space key, the accessibility press and a
// stored state end in setOn_silent_animated, which records the state at once, moves strip and
// handle, and leaves saving and reporting to the end of the animation group. Frames stay in
// bottom-left numbers until qtGeometry turns them for a widget.
QSizeF sizeOf(const QImage &image)
{
    return image.isNull() ? QSizeF(0, 0) : image.deviceIndependentSize();
}

// A stored value read as a yes or no, as a boolean property-list value reads: numbers count when
// not 0, strings by their first letter or digit. Answers nothing for a value of another kind.
std::optional<bool> booleanValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        for (const QChar c : text) {
            // Signs and leading zeros decide nothing, so the first other character does: "007"
            // reaches the 7 and is yes, "0.5" stops at the point and is no. A text that runs out,
            // such as "-0" or an empty one, is no as well.
            if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('0'))
                continue;
            return QStringLiteral("YyTt123456789").contains(c);
        }
        return false;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

HYSwitchView::Frames HYSwitchView::framesForWidth(double width, const QSizeF &background,
                                                  const QSizeF &handle)
{
    Frames frames;
    // The handle overhangs the track by 3 at either end and by 1 at the bottom. With a width of 80
    // and a handle 30 wide, its x is 53 when on (right edge 83) and -3 when off. The strip goes
    // from 0 to -77, so the two cover different distances, 56 and 77, in the same time.
    frames.handleOn = QRectF(width - handle.width() + 3, -1, handle.width(), handle.height());
    frames.backgroundOn = QRectF(0, 0, background.width(), background.height());
    frames.backgroundOff = QRectF(3 - width, 0, background.width(), background.height());
    frames.handleOff = QRectF(-3, -1, handle.width(), handle.height());
    return frames;
}

QRect HYSwitchView::qtGeometry(const QRectF &frame, double parentHeight)
{
    // The top edge is what remains above the frame: y 4 and height 20 in a parent 30 high give 30
    // - 4 - 20 = 6. toRect then rounds to whole pixels.
    return QRectF(frame.x(), parentHeight - frame.y() - frame.height(), frame.width(), frame.height())
        .toRect();
}

QRectF HYSwitchView::modelFrame(const QWidget *view)
{
    if (!view)
        return QRectF();
    // Undoes qtGeometry with the parent's present height, so apart from rounding it matches a kept
    // frame only while that height is the one the frame was placed with. A view without a parent
    // is measured against 0.
    const double parentHeight = view->parentWidget() ? view->parentWidget()->height() : 0;
    const QRect g = view->geometry();
    return QRectF(g.x(), parentHeight - g.y() - g.height(), g.width(), g.height());
}

HYSwitchView::HYSwitchView(QWidget *parent) : QWidget(parent)
{
    HYSwitchViewAccessibility::installFactory();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HYSwitchView::sizeHint() const
{
    if (!m_setUpSize.isEmpty())
        return m_setUpSize.toSize();
    const QSizeF container = sizeOf(kit::imageNamed(QStringLiteral("switchview-container")));
    return QSizeF(container.width(), container.height() + 2 * kContainerInset).toSize();
}

platform::UserDefaults &HYSwitchView::userDefaults() const
{
    return m_userDefaults ? *m_userDefaults : platform::UserDefaults::standardUserDefaults();
}

void HYSwitchView::setPersistValue(bool persist)
{
    if (persist == m_persistValue)
        return;
    // The load is silent, so the restored state is neither written back nor reported. Its key
    // comes from objectName, so the name has to be set before persistence is turned on.
    if (persist)
        loadFromDefaults();
    m_persistValue = persist;
}

void HYSwitchView::awakeFromNib()
{
    kit::NibAwaking::awakeFromNib();
    const QImage container = kit::imageNamed(QStringLiteral("switchview-container"));
    const QImage background = kit::imageNamed(QStringLiteral("switchview-background"));
    const QImage handle = kit::imageNamed(QStringLiteral("switchview-handle"));
    // An interface file that places the switch in a layout gives it no size of its own; the
    // layout will give it the size hint, so the frames are made for that.
    if (!testAttribute(Qt::WA_Resized))
        resize(sizeHint());
    // Kept before the state is set below: setOn_silent_animated flips the handle's frame with this
    // height, and sizeHint answers this size from here on.
    m_setUpSize = size();
    const double width = m_setUpSize.width();
    const QSizeF containerSize = sizeOf(container);
    const Frames frames = framesForWidth(width, sizeOf(background), sizeOf(handle));

    auto *containerView = new LayerView(
        qtGeometry(QRectF(QPointF(0, kContainerInset), containerSize), m_setUpSize.height()), this);
    containerView->setWantsLayer(true);
    containerView->layer()->setCornerRadius(kContainerCornerRadius);
    auto *backgroundView =
        new ImageView(qtGeometry(frames.backgroundOn, containerSize.height()), containerView);
    backgroundView->setImage(background);
    m_backgroundImageView = backgroundView;
    m_containerLayer = containerView->layer();
    m_containerView = containerView;

    auto *frameView = new ImageView(rect(), this); // kept in no field
    frameView->setImage(container);

    auto *handleView = new ImageView(qtGeometry(frames.handleOn, height()), this);
    handleView->setImage(handle);
    m_handleImageView = handleView;
    // The switch's own layer has nothing to do in Qt, which composites every widget itself.
    handleView->raise();
    for (QWidget *view : {static_cast<QWidget *>(containerView), static_cast<QWidget *>(backgroundView),
                          static_cast<QWidget *>(frameView), static_cast<QWidget *>(handleView)}) {
        // Mouse events pass through the images to the switch, whose handlers do the flipping. The
        // show call matters when the switch is already visible, since Qt leaves children added
        // then hidden.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->show();
    }

    m_handleOnFrame = frames.handleOn;
    m_backgroundOnFrame = frames.backgroundOn;
    m_backgroundOffFrame = frames.backgroundOff;
    m_handleOffFrame = frames.handleOff;

    // The frames must be in their fields by now, since this places both images from them. Being
    // silent, it stores and reports nothing.
    setOn_silent_animated(true, true, false);
    reapplyLayer();
    updateGeometry();
}

void HYSwitchView::setOn(bool on)
{
    setOn_silent(on, true);
}

void HYSwitchView::setOn_silent(bool on, bool silent)
{
    setOn_silent_animated(on, silent, true);
}

void HYSwitchView::setOn_silent_animated(bool on, bool silent, bool animated)
{
    // The state counts from here, not from the end of the slide, so a second click during a slide
    // flips back to the former state.
    m_on = on;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    const QRectF backgroundFrame = on ? m_backgroundOnFrame : m_backgroundOffFrame;
    const QRectF handleFrame = on ? m_handleOnFrame : m_handleOffFrame;
    // Decided before runAnimationGroup, since its block sets the duration to 0.1 and a caller's 0
    // could no longer be read there.
    const bool slide = animated && (AnimationContext::openGroupCount() == 0 ||
                                    AnimationContext::currentContext().duration() != 0);
    QPointer<HYSwitchView> self(this);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext &context) {
            context.setDuration(kSlideDuration);
            const std::pair<QWidget *, QRect> moves[] = {
                {m_backgroundImageView,
                 m_containerView ? qtGeometry(backgroundFrame, m_containerView->height()) : QRect()},
                {m_handleImageView, qtGeometry(handleFrame, m_setUpSize.height())},
            };
            // A newer change takes over from a slide still under way; the older one runs out
            // without moving anything, so its group still ends and its completion still runs.
            const int generation = ++m_slideGeneration;
            for (const auto &[view, geometry] : moves) {
                if (!view)
                    continue;
                if (!slide) {
                    // The counter has already gone up, so a slide still under way cannot move the
                    // view off this place again.
                    view->setGeometry(geometry);
                    continue;
                }
                auto *animation = new QVariantAnimation();
                // Starting from where the view stands lets a slide turned round midway go back
                // without a jump.
                animation->setStartValue(view->geometry());
                animation->setEndValue(geometry);
                animation->setDuration(int(context.duration() * 1000));
                animation->setEasingCurve(context.timingFunction());
                QObject::connect(animation, &QVariantAnimation::valueChanged, view,
                                 [self, generation, target = QPointer<QWidget>(view)](const QVariant &value) {
                                     if (self && target && self->m_slideGeneration == generation)
                                         target->setGeometry(value.toRect());
                                 });
                context.addAnimation(animation);
            }
        },
        [self, on, silent] {
            if (!self || silent)
                return;
            // The save writes m_on, the newest state, while the report carries the value of this
            // call: switched on and then off during one slide, the first completion stores off and
            // reports on.
            if (self->m_persistValue)
                self->saveStateToDefaults();
            self->report(on);
        });
}

void HYSwitchView::report(bool on)
{
    if (m_stateDidChangeBlock)
        m_stateDidChangeBlock(this, on);
    sendActionToTarget();
}

void HYSwitchView::sendActionToTarget()
{
    if (m_action.isEmpty())
        return;
    // A target set in code comes first and gets the action directly. Otherwise a non-empty
    // "target" property decides, and with neither nothing is sent.
    if (m_target)
        kit::sendAction(m_action, this, m_target);
    else if (!property("target").toString().isEmpty())
        emit actionTriggered(); // the loader's binding knows the target the file named
}

QWidget *HYSwitchView::hitTest(const QPoint &point)
{
    return geometry().contains(point) ? this : nullptr;
}

QStringList HYSwitchView::accessibilityActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void HYSwitchView::accessibilityPerformAction(const QString &action)
{
    if (action != QAccessibleActionInterface::pressAction())
        return;
    setAccessibleName(
        QStringLiteral("Switch View: %1").arg(m_on ? QStringLiteral("On") : QStringLiteral("Off")));
    setOn_silent(!m_on, false);
}

void HYSwitchView::reapplyLayer()
{
    if (m_containerView && !m_containerView->layer())
        m_containerView->setLayer(m_containerLayer);
}

QString HYSwitchView::defaultsKey() const
{
    return QStringLiteral("Switch_%1").arg(identifier());
}

void HYSwitchView::loadFromDefaults()
{
    const QVariant stored = userDefaults().objectForKey(defaultsKey());
    if (!stored.isValid())
        return;
    const std::optional<bool> value = booleanValue(stored);
    if (!value) {
        qCWarning(kit::lcKit) << "Ignoring a stored switch state that is not a yes or no:" << defaultsKey();
        return;
    }
    setOn_silent_animated(*value, true, false);
}

void HYSwitchView::saveStateToDefaults()
{
    platform::UserDefaults &store = userDefaults();
    store.setBool(m_on, defaultsKey());
    store.synchronize();
}

bool HYSwitchView::event(QEvent *event)
{
    if (!isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            // Accepting and returning true ends the event here; left unhandled, Qt would offer it
            // to the parent. mouseReleaseEvent is not reached, so a switch disabled between press
            // and release stays as it was.
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void HYSwitchView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        kit::setAlphaValue(this, isEnabled() ? 1.0 : 0.5);
}

void HYSwitchView::mousePressEvent(QMouseEvent *event)
{
    // Taken, so the release comes here too; nothing else happens until then.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void HYSwitchView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The flip happens on release, not on press; a double click brings two releases and so ends at
    // the starting state.
    if (isEnabled())
        setOn_silent(!m_on, false);
}

void HYSwitchView::keyPressEvent(QKeyEvent *event)
{
    // A held space key repeats its press events; leaving those out makes one hold one flip.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        setOn_silent(!m_on, false);
        return;
    }
    QWidget::keyPressEvent(event);
}
