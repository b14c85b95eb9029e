// The kit's base window controller: a QObject that owns one window, loaded from the interface
// file named exactly after its class on the first read of window(). It shows the window as a
// sheet on another window, and can detect a two-finger horizontal swipe. In its window, Enter
// presses the default button (a QPushButton marked default) unless a control takes the key.
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTouchEvent;

namespace kit {
// One finger on a touchpad: an identity that lasts for the gesture, and its position with
// both coordinates running from 0 to 1 across the pad, x growing to the right.
struct Touch {
    qint64 identity = 0;
    QPointF normalizedPosition;
};
} // namespace kit

class TRWindowController : public QObject, public kit::NibAwaking {
    Q_OBJECT
public:
    // A new instance of T bound to the interface file named after T (nothing loads yet, and
    // nothing checks that the file exists). The caller owns it.
    template <typename T> static T *controller()
    {
        T *instance = new T();
        static_cast<TRWindowController *>(instance)->m_windowNibName = classNibName(T::staticMetaObject);
        return instance;
    }

    TRWindowController() = default;
    explicit TRWindowController(const QString &windowNibName) : m_windowNibName(windowNibName) {}
    ~TRWindowController() override;

    QString windowNibName() const { return m_windowNibName; }

    // The window, loaded on first read; nullptr when the file is missing. The controller owns it.
    QWidget *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    void setWindow(QWidget *window);

    void awakeFromNib() override;

    virtual void tr_viewDidLoad() {}
    virtual void tr_sheetWillAppear() {}
    virtual void tr_sheetDidAppear() {}
    virtual void tr_sheetWillDisappear() {}
    virtual void tr_sheetDidDisappear() {}

    // Shows the window as a window-modal sheet on `parent` and returns at once.
    void beginSheetInWindow(QWidget *parent);
    void closeSheet();
    // Runs when the sheet ends, whoever ends it: hides the sheet.
    virtual void didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode, void *contextInfo);

    // Touchpad gestures; both do nothing unless wantsSwipeEvents(). The window feeds them from
    // touchpad touch events; tests and other sources may call them directly.
    void beginGestureWithEvent(const QList<kit::Touch> &touches);
    void endGestureWithEvent(const QList<kit::Touch> &touches);
    virtual void didSwipeBack() {}
    virtual void didSwipeForward() {}

    QWidget *parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget *window) { m_parentWindow = window; }
    virtual bool wantsSwipeEvents() const { return false; }
    const QHash<qint64, kit::Touch> &touchesDictionary() const { return m_touchesDictionary; }
    void setTouchesDictionary(const QHash<qint64, kit::Touch> &touches) { m_touchesDictionary = touches; }
    bool trViewIsLoaded() const { return m_trViewIsLoaded; }
    void setTrViewIsLoaded(bool loaded) { m_trViewIsLoaded = loaded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString classNibName(const QMetaObject &meta);
    // Follows a touchpad's touch sequence on the window, from its TouchBegin (the gesture's
    // begin) to its TouchEnd (the gesture's end); answers whether the event was taken.
    bool trackTouchpadGesture(QTouchEvent *touch);

    QHash<qint64, kit::Touch> m_touchesDictionary;
    // Each finger of the touch sequence under way, where it was last seen.
    QHash<qint64, kit::Touch> m_gestureLastTouches;
    bool m_trViewIsLoaded = false;
    QPointer<QWidget> m_parentWindow;

    QString m_windowNibName;
    QPointer<QWidget> m_window;
    bool m_loading = false;
};
