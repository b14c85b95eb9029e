// A timer whose callback is a closure receiving the TRTimer, created and started in one call.
// It can be stopped together with its callback (invalidate), or paused (invalidateTimerOnly)
// and started again with the same callback (run).
//
// Ownership: timers are shared. While its Qt timer is scheduled, a TRTimer holds itself, so a
// repeating timer lives until it is invalidated even when its creator keeps no reference; a
// one-shot timer lets go of itself after it has fired.
//
// A repeating interval of zero or less (or not a number) would make a Qt timer fire on every turn
// of the event loop, which spins the processor, and a tiny one nearly so. A repeating timer
// therefore fires at most every kMinimumRepeatInterval seconds, whatever shorter interval it
// has; a one-shot timer with an interval of zero or less fires on the next turn. `interval`
// keeps the value that was set.
//
// Subclasses: a class derived through TRTimerSubclass<Self> has factories of its own, so that
// Self::timerWithInterval_...(...) makes and answers a running Self. C++ cannot tell a static
// function which class its call was written through, so a class derived from TRTimer directly
// makes plain TRTimers.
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

    // A new, running TRTimer.
    static std::shared_ptr<TRTimer>
    timerWithInterval_repeats_userInfo_didFinishBlock(double interval, bool repeats, const QVariant &userInfo,
                                                      Block block)
    {
        return make<TRTimer>(interval, repeats, userInfo, std::move(block));
    }
    static std::shared_ptr<TRTimer> timerWithInterval_repeats_didFinishBlock(double interval, bool repeats,
                                                                             Block block)
    {
        return make<TRTimer>(interval, repeats, QVariant(), std::move(block));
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

    // The milliseconds the Qt timer is given for an interval (the floor above).
    static int scheduledMilliseconds(double interval, bool repeats);

protected:
    // Sets the four properties in order, then runs.
    template <typename T>
    static std::shared_ptr<T> make(double interval, bool repeats, const QVariant &userInfo, Block block)
    {
        auto timer = std::make_shared<T>();
        timer->setInterval(interval);
        timer->setRepeats(repeats);
        timer->setUserInfo(userInfo);
        timer->setDidFinishBlock(std::move(block));
        timer->run();
        return timer;
    }

private:
    QPointer<QTimer> m_timer;
    bool m_running = false;
    double m_interval = 0;
    bool m_repeats = false;
    QVariant m_userInfo;
    Block m_didFinishBlock;
    std::shared_ptr<TRTimer> m_selfWhileScheduled;
};

// The base of a TRTimer subclass whose factories make the subclass:
//   class Blinker : public TRTimerSubclass<Blinker> { ... };
//   class FastBlinker : public TRTimerSubclass<FastBlinker, Blinker> { ... };
// Blinker::timerWithInterval_repeats_didFinishBlock(...) answers a running Blinker.
template <typename Self, typename Base = TRTimer> class TRTimerSubclass : public Base {
public:
    using Base::Base;

    static std::shared_ptr<Self> timerWithInterval_repeats_userInfo_didFinishBlock(double interval,
                                                                                   bool repeats,
                                                                                   const QVariant &userInfo,
                                                                                   TRTimer::Block block)
    {
        return TRTimer::template make<Self>(interval, repeats, userInfo, std::move(block));
    }
    static std::shared_ptr<Self> timerWithInterval_repeats_didFinishBlock(double interval, bool repeats,
                                                                          TRTimer::Block block)
    {
        return TRTimer::template make<Self>(interval, repeats, QVariant(), std::move(block));
    }
};
