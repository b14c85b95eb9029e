// A region of a view that reports the pointer entering and leaving it to an owner, from the
// view's enter and leave events. Qt delivers these also to disabled widgets and while the
// application is inactive, so every area here behaves as an always-active one.
#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QVariantMap>

class QEvent;
class QWidget;

namespace kit {

// What an area reports to.
class TrackingAreaOwner {
public:
    virtual ~TrackingAreaOwner() = default;
    virtual void mouseEntered(QEvent *event) = 0;
    virtual void mouseExited(QEvent *event) = 0;
};

class TrackingArea : public QObject {
    Q_OBJECT
public:
    enum Option {
        MouseEnteredAndExited = 0x01,
        ActiveAlways = 0x80,
        // The area starts as if the pointer were inside: when it is not, the first report is a leave.
        AssumeInside = 0x100,
        // The area is the view's whole visible rectangle and the given one is not used; otherwise
        // the given rectangle is tested where the pointer enters and leaves the view.
        InVisibleRect = 0x200,
    };
    Q_DECLARE_FLAGS(Options, Option)

    TrackingArea(const QRectF &rect, Options options, TrackingAreaOwner *owner,
                 const QVariantMap &userInfo = {});

    QRectF rect() const { return m_rect; }
    Options options() const { return m_options; }
    TrackingAreaOwner *owner() const { return m_owner; }
    QVariantMap userInfo() const { return m_userInfo; }
    bool isInside() const { return m_inside; }

    // The view takes the area (and owns it); enter and leave reports start.
    static void addTrackingArea(QWidget *view, TrackingArea *area);
    // The area the kit's buttons follow the pointer with: over the view's bounds, owned by `owner`,
    // entered-and-exited, always active, assumed inside, in the visible rectangle. Added to `view`.
    static TrackingArea *addHoverArea(QWidget *view, TrackingAreaOwner *owner);
    // The view drops the area and deletes it.
    static void removeTrackingArea(QWidget *view, TrackingArea *area);
    static QList<TrackingArea *> trackingAreas(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(QWidget *view);

    QRectF m_rect;
    Options m_options;
    TrackingAreaOwner *m_owner;
    QVariantMap m_userInfo;
    bool m_inside = false;
};

} // namespace kit

Q_DECLARE_OPERATORS_FOR_FLAGS(kit::TrackingArea::Options)
