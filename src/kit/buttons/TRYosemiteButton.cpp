// TRYosemiteButton: press and release through its cell, the enabled look, the hover cursor.
#include "kit/buttons/TRYosemiteButton.h"

#include "kit/buttons/PointerCursor.h"
#include "kit/buttons/TRYosemiteButtonCell.h"
#include "kit/support/KitLogging.h"
#include "kit/views/ViewAlpha.h"

#include <QMouseEvent>
#include <QPainter>

using kit::TrackingArea;

// Handles the mouse and paints for a button whose look lives in a replaceable cell. A left press
// sets the cell's mouseDown flag and asks for a repaint, painting lets the cell pick its pressed
// or normal colours from that flag, and the release clears it and may send clicked. With a cell of
// another kind, yosemiteCell gives null and the handlers fall back to QPushButton. The constructor
// installs a plain cell, and setCell ignores null, so there is a cell from then on.
TRYosemiteButton::TRYosemiteButton(QWidget *parent) : QPushButton(parent)
{
    setCell(new TRYosemiteButtonCell());
}

TRYosemiteButton::~TRYosemiteButton()
{
    // The pointer shape belongs to the whole application, so a button destroyed while hovered must
    // give back the hand it set. The flag keeps other buttons from dropping it.
    if (m_setPointingHand)
        kit::PointerCursor::setArrow();
}

void TRYosemiteButton::awakeFromNib()
{
    if (m_cell)
        m_cell->awakeFromNib();
    setTrackingArea(TrackingArea::addHoverArea(this, this));
    // changeEvent reacts only to changes, so the state the button starts with is applied here.
    updateEnabled();
}

void TRYosemiteButton::setCell(kit::ButtonCell *cell)
{
    // Setting the present cell again must do nothing, or it would be deleted below and then used.
    if (!cell || cell == m_cell)
        return;
    auto *incoming = qobject_cast<TRYosemiteButtonCell *>(cell);
    // Copied before the old cell is deleted. Colours set before the cell class therefore survive
    // the swap, as do the pressed flag and the shadow, which matters because the new cell's awake
    // step is not run here.
    if (incoming && yosemiteCell())
        incoming->takeStoredValuesFrom(*yosemiteCell());
    delete m_cell;
    m_cell = cell;
    m_cell->setParent(this);
    update();
}

QString TRYosemiteButton::cellClass() const
{
    return m_cell ? QString::fromLatin1(m_cell->metaObject()->className()) : QString();
}

void TRYosemiteButton::setCellClass(const QString &className)
{
    // The cell is made without a parent; setCell then makes the button its owner.
    if (kit::ButtonCell *cell = kit::ButtonCell::create(className))
        setCell(cell);
    else
        qCWarning(kit::lcKit) << "No button cell class" << className << "for" << this;
}

TRYosemiteButtonCell *TRYosemiteButton::yosemiteCell() const
{
    return qobject_cast<TRYosemiteButtonCell *>(m_cell);
}

void TRYosemiteButton::updateEnabled()
{
    kit::setAlphaValue(this, isEnabled() ? 1.0 : 0.5);
}

void TRYosemiteButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Covers setEnabled on the button and on a parent, since Qt sends this event for both.
    if (event->type() == QEvent::EnabledChange)
        updateEnabled();
}

bool TRYosemiteButton::event(QEvent *event)
{
    // Qt drops mouse events on a disabled widget, but a release must still clear the pressed
    // flag of a button disabled while it was held.
    if (event->type() == QEvent::MouseButtonRelease && !isEnabled()) {
        // The type check above makes this cast valid. The handler clears the flag and stops before
        // sending clicked.
        mouseReleaseEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return QPushButton::event(event);
}

void TRYosemiteButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    TRYosemiteButtonCell *cell = yosemiteCell();
    // Other mouse buttons never set the flag; they go to Qt's own handling.
    if (!cell || event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // No press tracking of Qt's: nothing but the flag changes until the release.
    cell->setMouseDown(true);
    update();
    event->accept();
}

void TRYosemiteButton::mouseMoveEvent(QMouseEvent *event)
{
    if (yosemiteCell())
        event->accept(); // nothing happens between press and release
    else
        QPushButton::mouseMoveEvent(event);
}

void TRYosemiteButton::mouseReleaseEvent(QMouseEvent *event)
{
    TRYosemiteButtonCell *cell = yosemiteCell();
    if (!cell || event->button() != Qt::LeftButton) {
        // Called from event() the button may be disabled, and then Qt's handler is not run.
        if (isEnabled())
            QPushButton::mouseReleaseEvent(event);
        return;
    }
    cell->setMouseDown(false);
    event->accept();
    // The flag is already cleared, so a button disabled while held does not stay pressed, yet
    // sends no click.
    if (!isEnabled())
        return;
    update();
    // A point on the left or top edge is inside, one on the right or bottom edge outside.
    const QPointF at = event->position();
    // For a button 80 wide, x = 79.9 clicks and x = 80 does not. The signal is sent directly, so a
    // checkable button is not toggled. Nothing touches the button after it, as a slot may delete
    // it.
    if (at.x() >= 0 && at.y() >= 0 && at.x() < width() && at.y() < height())
        emit clicked(isChecked());
}

void TRYosemiteButton::mouseEntered(QEvent *)
{
    kit::PointerCursor::setPointingHand();
    m_setPointingHand = true;
}

void TRYosemiteButton::mouseExited(QEvent *)
{
    kit::PointerCursor::setArrow();
    m_setPointingHand = false;
}

void TRYosemiteButton::paintEvent(QPaintEvent *event)
{
    TRYosemiteButtonCell *cell = yosemiteCell();
    if (!cell) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRectF frame(rect());
    // The face goes first, since the title is painted on top of it.
    cell->drawBezelWithFrame_inView(painter, frame, this);
    cell->drawInteriorWithFrame_inView(painter, frame, this);
}

// The getter is called through a member pointer, which still dispatches virtually, so a colour set
// answers with its own colour and not the stored one. After setTitleColor(Qt::red) on a red, green
// or blue cell, titleColor still returns white.
template <typename Getter> QColor TRYosemiteButton::cellColor(Getter getter) const
{
    TRYosemiteButtonCell *cell = yosemiteCell();
    return cell ? (cell->*getter)() : QColor();
}

template <typename Setter> void TRYosemiteButton::setCellColor(Setter setter, const QColor &color)
{
    if (TRYosemiteButtonCell *cell = yosemiteCell())
        (cell->*setter)(color);
}

QColor TRYosemiteButton::titleColor() const
{
    return cellColor(&TRYosemiteButtonCell::titleColor);
}
void TRYosemiteButton::setTitleColor(const QColor &c)
{
    setCellColor(&TRYosemiteButtonCell::setTitleColor, c);
}
QColor TRYosemiteButton::titleColorPressed() const
{
    return cellColor(&TRYosemiteButtonCell::titleColorPressed);
}
void TRYosemiteButton::setTitleColorPressed(const QColor &c)
{
    setCellColor(&TRYosemiteButtonCell::setTitleColorPressed, c);
}
QColor TRYosemiteButton::strokeColor() const
{
    return cellColor(&TRYosemiteButtonCell::strokeColor);
}
void TRYosemiteButton::setStrokeColor(const QColor &c)
{
    setCellColor(&TRYosemiteButtonCell::setStrokeColor, c);
}
QColor TRYosemiteButton::strokeColorPressed() const
{
    return cellColor(&TRYosemiteButtonCell::strokeColorPressed);
}
void TRYosemiteButton::setStrokeColorPressed(const QColor &c)
{
    setCellColor(&TRYosemiteButtonCell::setStrokeColorPressed, c);
}
QColor TRYosemiteButton::backgroundColorPressed() const
{
    return cellColor(&TRYosemiteButtonCell::backgroundColorPressed);
}
void TRYosemiteButton::setBackgroundColorPressed(const QColor &c)
{
    setCellColor(&TRYosemiteButtonCell::setBackgroundColorPressed, c);
}

// The fill of any cell, not only a Yosemite one: every cell has a background colour.
QColor TRYosemiteButton::backgroundColor() const
{
    return m_cell ? m_cell->backgroundColor() : QColor();
}

void TRYosemiteButton::setBackgroundColor(const QColor &color)
{
    // Stored in the base cell; a class that overrides backgroundColor, such as
    // TRNormalYosemiteButton, goes on returning its own.
    if (m_cell)
        m_cell->setBackgroundColor(color);
}
