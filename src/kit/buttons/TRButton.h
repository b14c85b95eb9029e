// A push button drawn by Qt that shows the pointing hand while the pointer is over it and
// records the hover in its TRButtonCell.
#pragma once

#include "kit/buttons/TRButtonCell.h"
#include "kit/buttons/TrackingArea.h"
#include "kit/controllers/KitRegistry.h"

#include <QPointer>
#include <QPushButton>

class TRButton : public QPushButton, public kit::NibAwaking, public kit::TrackingAreaOwner {
    Q_OBJECT
public:
    // The class of the cell every TRButton has.
    static const QMetaObject *cellClass() { return &TRButtonCell::staticMetaObject; }

    explicit TRButton(QWidget *parent = nullptr);
    // Drops the tracking area.
    ~TRButton() override;

    void awakeFromNib() override;
    void mouseEntered(QEvent *event) override;
    void mouseExited(QEvent *event) override;
    // A tracking area over the visible rectangle, unless the button has one already.
    void makeTrackingArea();

    TRButtonCell *cell() const { return m_cell; }
    kit::TrackingArea *trackingArea() const { return m_trackingArea; }
    void setTrackingArea(kit::TrackingArea *area) { m_trackingArea = area; }

private:
    TRButtonCell *m_cell;
    QPointer<kit::TrackingArea> m_trackingArea;
    bool m_setPointingHand = false;
};
