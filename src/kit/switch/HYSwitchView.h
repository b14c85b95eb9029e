// The kit's on/off switch: a frame image over a rounded box in which a background strip slides,
// and a handle on top; a click (or the space key) flips it with a 0.1-second slide. It can keep
// its state in the user-defaults store under "Switch_<identifier>" (the identifier is the
// widget's objectName), report changes through a callback, and send its action to its target.
//
// The frames are kept as the switch's numbers read, with the origin at the bottom-left; they are
// flipped once when applied to the widgets.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/switch/ImageView.h"
#include "kit/switch/Layer.h"
#include "kit/switch/LayerView.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class UserDefaults;
}

class HYSwitchView : public QWidget, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(bool on READ on)
    Q_PROPERTY(bool persistValue READ persistValue WRITE setPersistValue)
    // The action's selector; it goes to the target only when the switch has one. An interface
    // file names the target with the string property "target"; the loader connects the signal
    // named by actionSignal to it.
    Q_PROPERTY(QString action READ action WRITE setAction)
    Q_PROPERTY(QString actionSignal READ actionSignal CONSTANT)

public:
    using StateDidChangeBlock = std::function<void(HYSwitchView *, bool)>;

    // The frames the images take, from the switch's width and the images' sizes.
    struct Frames {
        QRectF handleOn, handleOff, backgroundOn, backgroundOff;
    };
    static Frames framesForWidth(double width, const QSizeF &backgroundSize, const QSizeF &handleSize);

    static constexpr double kSlideDuration = 0.1;
    static constexpr double kContainerCornerRadius = 10;
    // The rounded box sits this far above the bottom edge.
    static constexpr double kContainerInset = 4;

    explicit HYSwitchView(QWidget *parent = nullptr);

    // Turning it on reads the stored state first (no slide, no report); turning it off keeps
    // what is stored. The same value again does nothing.
    void setPersistValue(bool persist);
    // Builds the image views and the frames from the size the switch has now, and ends on. A
    // switch that nothing has sized yet (one in a layout) first takes its size hint.
    void awakeFromNib() override;
    // The size set-up used once it has run, else the size the images ask for: the frame image's
    // width, and its height with the 4 points that the rounded box keeps below it, again above
    // it. The size policy is fixed, so a layout gives the switch the size its frames were made for.
    QSize sizeHint() const override;
    bool canBecomeKeyView() const { return true; }

    // Silent, sliding.
    void setOn(bool on);
    // Sliding.
    void setOn_silent(bool on, bool silent);
    // Stores the state and moves both images to its frames, sliding over 0.1 seconds unless not
    // animated or inside an animation group of duration 0. When the group has ended, and unless
    // silent: persists, calls the callback with `on`, sends the action. The same state again runs
    // every step.
    void setOn_silent_animated(bool on, bool silent, bool animated);

    // Always answers the switch for a point on it or any of its subviews: the image views never
    // take the mouse. `point` is in the parent's coordinates.
    QWidget *hitTest(const QPoint &point);

    bool accessibilityIsIgnored() const { return false; }
    // The press action alone.
    QStringList accessibilityActionNames() const;
    // The press action: the accessibility title becomes "Switch View: On"/"Off" for the state
    // before the press, then the switch flips and reports, enabled or not.
    void accessibilityPerformAction(const QString &action);

    // Gives the container its kept layer again when it has lost it.
    void reapplyLayer();
    void loadFromDefaults();
    void saveStateToDefaults();
    // "Switch_<identifier>".
    QString defaultsKey() const;
    QString identifier() const { return objectName(); }
    // The store persisted to; the standard store unless one is given (null goes back to it).
    platform::UserDefaults &userDefaults() const;
    void setUserDefaults(platform::UserDefaults *store) { m_userDefaults = store; }

    bool on() const { return m_on; }
    bool persistValue() const { return m_persistValue; }
    StateDidChangeBlock stateDidChangeBlock() const { return m_stateDidChangeBlock; }
    void setStateDidChangeBlock(StateDidChangeBlock block) { m_stateDidChangeBlock = std::move(block); }

    // Not owned. The action goes out only with a target and an action.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString &selector) { m_action = selector; }
    QString actionSignal() const { return QStringLiteral("actionTriggered"); }

    kit::ImageView *backgroundImageView() const { return m_backgroundImageView; }
    void setBackgroundImageView(kit::ImageView *view) { m_backgroundImageView = view; }
    kit::ImageView *handleImageView() const { return m_handleImageView; }
    void setHandleImageView(kit::ImageView *view) { m_handleImageView = view; }
    kit::LayerView *containerView() const { return m_containerView; }
    void setContainerView(kit::LayerView *view) { m_containerView = view; }
    std::shared_ptr<kit::Layer> containerLayer() const { return m_containerLayer; }
    void setContainerLayer(std::shared_ptr<kit::Layer> layer) { m_containerLayer = std::move(layer); }
    QRectF backgroundOnFrame() const { return m_backgroundOnFrame; }
    void setBackgroundOnFrame(const QRectF &frame) { m_backgroundOnFrame = frame; }
    QRectF backgroundOffFrame() const { return m_backgroundOffFrame; }
    void setBackgroundOffFrame(const QRectF &frame) { m_backgroundOffFrame = frame; }
    QRectF handleOnFrame() const { return m_handleOnFrame; }
    void setHandleOnFrame(const QRectF &frame) { m_handleOnFrame = frame; }
    QRectF handleOffFrame() const { return m_handleOffFrame; }
    void setHandleOffFrame(const QRectF &frame) { m_handleOffFrame = frame; }

    // The size the frames were computed for; empty before set-up. Every later conversion of a
    // frame uses it, so the handle stays on its track whatever size the switch is given later.
    QSizeF setUpSize() const { return m_setUpSize; }

    // A frame in the bottom-left numbers of a parent `parentHeight` high, as Qt geometry.
    static QRect qtGeometry(const QRectF &frame, double parentHeight);
    // The present frame of a subview in the bottom-left numbers of its parent.
    static QRectF modelFrame(const QWidget *view);

signals:
    // The action of a switch whose interface file names its target.
    void actionTriggered();

protected:
    // A disabled switch takes the mouse and does nothing with it, as Qt's buttons do, so that a
    // click on it never reaches what lies behind.
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void report(bool on);
    void sendActionToTarget();

    bool m_on = false;
    bool m_persistValue = false;
    StateDidChangeBlock m_stateDidChangeBlock;
    QPointer<kit::ImageView> m_backgroundImageView;
    QPointer<kit::ImageView> m_handleImageView;
    QPointer<kit::LayerView> m_containerView;
    std::shared_ptr<kit::Layer> m_containerLayer;
    QRectF m_backgroundOnFrame, m_backgroundOffFrame, m_handleOnFrame, m_handleOffFrame;
    QSizeF m_setUpSize;
    QPointer<QObject> m_target;
    QString m_action;
    platform::UserDefaults *m_userDefaults = nullptr;
    int m_slideGeneration = 0;
};
