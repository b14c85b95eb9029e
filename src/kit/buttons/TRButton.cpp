// TRButton: the hover flag and the pointing hand.
#include "kit/buttons/TRButton.h"

#include "kit/buttons/PointerCursor.h"

using kit::TrackingArea;

TRButton::TRButton(QWidget *parent) : QPushButton(parent), m_cell(new TRButtonCell(this)) {}

TRButton::~TRButton()
{
    TrackingArea::removeTrackingArea(this, m_trackingArea);
    if (m_setPointingHand)
        kit::PointerCursor::setArrow();
}

void TRButton::awakeFromNib()
{
    m_cell->awakeFromNib();
    makeTrackingArea();
}

void TRButton::makeTrackingArea()
{
    if (m_trackingArea)
        return;
    setTrackingArea(TrackingArea::addHoverArea(this, this));
}

// Qt's own hover handling of the button has run or runs on the same enter and leave events.
void TRButton::mouseEntered(QEvent *)
{
    m_cell->setHovered(true);
    update();
    kit::PointerCursor::setPointingHand();
    m_setPointingHand = true;
}

void TRButton::mouseExited(QEvent *)
{
    m_cell->setHovered(false);
    update();
    kit::PointerCursor::setArrow();
    m_setPointingHand = false;
}
