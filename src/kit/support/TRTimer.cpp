// The block timer on QTimer.
#include "kit/support/TRTimer.h"

#include "kit/support/KitLogging.h"

#include <QTimer>

#include <climits>
#include <cmath>

namespace {
// Text for the user info, in the manner of an object's description.
QString describe(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(null)");
    if (value.canConvert<QString>())
        return value.toString();
    if (value.canConvert<QStringList>())
        return QStringLiteral("(") + value.toStringList().join(QStringLiteral(", ")) + QStringLiteral(")");
    return QString::fromLatin1(value.typeName());
}
} // namespace

TRTimer::~TRTimer()
{
    invalidate();
}

int TRTimer::scheduledMilliseconds(double interval, bool repeats)
{
    if (repeats && !(interval >= kMinimumRepeatInterval)) // below the floor, zero, negative or NaN
        interval = kMinimumRepeatInterval;
    if (!(interval > 0))
        return 0;
    const double milliseconds = std::round(interval * 1000.0);
    if (milliseconds >= double(INT_MAX))
        return INT_MAX;
    return std::max(1, int(milliseconds));
}

void TRTimer::run()
{
    std::shared_ptr<TRTimer> keep = weak_from_this().lock(); // outlives the self-reference
    invalidateTimerOnly();
    if (m_repeats && !(m_interval >= kMinimumRepeatInterval)) {
        qCWarning(kit::lcKit).nospace()
            << "TRTimer interval " << m_interval << " is below " << kMinimumRepeatInterval
            << " s; repeating every " << kMinimumRepeatInterval << " s";
    }
    auto timer = new QTimer();
    timer->setSingleShot(!m_repeats);
    timer->setInterval(scheduledMilliseconds(m_interval, m_repeats));
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { timerDidFinish(timer); });
    m_timer = timer;
    m_selfWhileScheduled = weak_from_this().lock(); // none for a timer not held by a shared_ptr
    timer->start();
}

void TRTimer::invalidateTimerOnly()
{
    if (QTimer *timer = m_timer) {
        timer->stop();
        timer->disconnect();
        // Not deleted at once: this may run inside that timer's own timeout.
        timer->deleteLater();
        m_timer = nullptr;
    }
    // May end this object, so it comes last; callers that go on hold a reference of their own.
    m_selfWhileScheduled.reset();
}

void TRTimer::invalidate()
{
    std::shared_ptr<TRTimer> keep = weak_from_this().lock();
    invalidateTimerOnly();
    m_didFinishBlock = nullptr;
}

void TRTimer::timerDidFinish(QTimer *timer)
{
    // Kept alive until the callback is done, whatever the callback drops.
    std::shared_ptr<TRTimer> keep = weak_from_this().lock();
    if (m_didFinishBlock) {
        Block block = m_didFinishBlock; // the callback may replace or drop itself
        block(this);
    }
    // A one-shot timer lets go of its owner once fired; the spent Qt timer stays in `timer`.
    if (timer && !timer->isSingleShot())
        return;
    if (m_timer == timer)
        m_selfWhileScheduled.reset();
}

QString TRTimer::description() const
{
    return QStringLiteral("<TRTimer 0x%1, interval=%2, repeats=%3, userInfo=%4>")
        .arg(quintptr(this), 0, 16)
        .arg(m_interval, 0, 'f', 6)
        .arg(m_repeats ? QStringLiteral("YES") : QStringLiteral("NO"))
        .arg(describe(m_userInfo));
}
