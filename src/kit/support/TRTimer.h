// A timer whose callback is a closure receiving the TRTimer, created and started in one call.
// It can be stopped together with its callback (invalidate), or paused (invalidateTimerOnly)
// and started again with the same callback (run).
//
// Ownership: timers are shared. While its Qt timer is scheduled, a TRTimer holds itself, so a
// repeating timer lives until it is invalidated even when its creator keeps no reference; a
// one-shot timer lets go of itself after it has fired.
//
// An interval of zero or less (or not a number) would make a repeating Qt timer fire on every
// turn of the event loop, which spins the processor. A one-shot timer with such an interval
// fires on the next turn; a repeating one fires every kMinimumRepeatInterval seconds.
// `interval` keeps the value that was set.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QTimer;

class TRTimer : public std::enable_shared_from_this<TRTimer> {
public:
    using Block = std::function<void(TRTimer *)>;
    static constexpr double kMinimumRepeatInterval = 0.01;

    // A new, running timer of class T (TRTimer or a subclass).
    template <typename T = TRTimer>
    static std::shared_ptr<T> timerWithInterval_repeats_userInfo_didFinishBlock(double interval, bool repeats,
                                                                                const QVariant &userInfo, Block block)
    {
        auto timer = std::make_shared<T>();
        timer->setInterval(interval);
        timer->setRepeats(repeats);
        timer->setUserInfo(userInfo);
        timer->setDidFinishBlock(std::move(block));
        timer->run();
        return timer;
    }
    template <typename T = TRTimer>
    static std::shared_ptr<T> timerWithInterval_repeats_didFinishBlock(double interval, bool repeats, Block block)
    {
        return timerWithInterval_repeats_userInfo_didFinishBlock<T>(interval, repeats, QVariant(), std::move(block));
    }

    TRTimer() = default;
    virtual ~TRTimer();
    TRTimer(const TRTimer &) = delete;
    TRTimer &operator=(const TRTimer &) = delete;

    // Replaces any scheduled Qt timer with a new one, on the calling thread's event loop,
    // counting the full interval from now.
    void run();
    // Stops and drops the Qt timer; the callback stays.
    void invalidateTimerOnly();
    // invalidateTimerOnly, then drops the callback.
    void invalidate();
    // The Qt timer's action: calls the callback with this TRTimer, when there is one.
    void timerDidFinish(QTimer *timer);

    // "<TRTimer 0x..., interval=0.800000, repeats=YES, userInfo=(null)>".
    QString description() const;

    // The scheduled Qt timer; after a one-shot has fired it stays (spent) until the next run,
    // invalidateTimerOnly or invalidate. nullptr after those two.
    QTimer *timer() const { return m_timer; }
    bool running() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    double interval() const { return m_interval; }
    void setInterval(double seconds) { m_interval = seconds; }
    bool repeats() const { return m_repeats; }
    void setRepeats(bool repeats) { m_repeats = repeats; }
    QVariant userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &userInfo) { m_userInfo = userInfo; }
    Block didFinishBlock() const { return m_didFinishBlock; }
    void setDidFinishBlock(Block block) { m_didFinishBlock = std::move(block); }

    // The milliseconds the Qt timer is given for an interval (the mend above).
    static int scheduledMilliseconds(double interval, bool repeats);

private:
    QPointer<QTimer> m_timer;
    bool m_running = false;
    double m_interval = 0;
    bool m_repeats = false;
    QVariant m_userInfo;
    Block m_didFinishBlock;
    std::shared_ptr<TRTimer> m_selfWhileScheduled;
};
