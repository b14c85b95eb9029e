// EJColorWell: the flat rounded swatch and its colour dialog.
#include "kit/tables/EJColorWell.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Paints a colour swatch and lets the user change its colour through a dialog made on demand. A
// click or key press leads to activate, the dialog's signals lead to takeColorFromDialog, and
// setColor stores the result and repaints. colorChanged reports each change of the colour, by code
// or user, while action reports only what comes from the dialog. The colour saved at opening is
// what a rejected dialog restores.
QColor EJColorWell::borderColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.4f);
}

EJColorWell::EJColorWell(QWidget *parent) : QWidget(parent)
{
    // Focus comes by the Tab key only; a click opens the dialog without moving focus to the well.
    setFocusPolicy(Qt::TabFocus);
}

QColor EJColorWell::color() const
{
    return m_color;
}

void EJColorWell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

bool EJColorWell::isContinuous() const
{
    return m_continuous;
}

void EJColorWell::setContinuous(bool continuous)
{
    m_continuous = continuous;
}

void EJColorWell::activate()
{
    // Saved only when the dialog is not yet open: a second activate during a choice would
    // otherwise make Cancel return to a half-chosen colour.
    if (!isActive())
        m_colorBeforeDialog = m_color;
    if (!m_dialog) {
        m_dialog = new QColorDialog(m_color, this);
        m_dialog->setOption(QColorDialog::ShowAlphaChannel);
        // Closing deletes the dialog and the QPointer becomes null, so a later activate builds a
        // new one.
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_dialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor &color) { takeColorFromDialog(color, false); });
        connect(m_dialog, &QColorDialog::colorSelected, this,
                [this](const QColor &color) { takeColorFromDialog(color, true); });
        // Cancel (or the dialog's close) takes back every colour shown while choosing.
        connect(m_dialog, &QColorDialog::rejected, this, [this] {
            // When not continuous, the colours tried in the dialog never reached the well, so
            // normally there is nothing to undo and no action goes out.
            if (m_color == m_colorBeforeDialog)
                return;
            setColor(m_colorBeforeDialog);
            emit action();
        });
        connect(m_dialog, &QObject::destroyed, this, [this] { update(); });
    } else {
        m_dialog->setCurrentColor(m_color);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    update();
}

bool EJColorWell::isActive() const
{
    return m_dialog && m_dialog->isVisible();
}

QColorDialog *EJColorWell::colorDialog() const
{
    return m_dialog;
}

void EJColorWell::takeColorFromDialog(const QColor &color, bool confirmed)
{
    if (!confirmed && !m_continuous)
        return;
    // Compared before setColor overwrites m_color. A continuous well going from white to red sends
    // the action at once; confirming red then changes nothing but still sends it once more.
    const bool changed = color != m_color;
    setColor(color);
    if (changed || confirmed)
        emit action();
}

void EJColorWell::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    // Intersecting keeps whatever clip the painter already has.
    painter.setClipPath(path, Qt::IntersectClip);
    // At the hinted size of 44 x 23 the swatch is 40 x 19 at (2, 2), which leaves a gap of one
    // point inside the visible border.
    drawWellInside(painter, rect.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset));
    // The clip keeps only the inner half of the line: a border one point wide.
    painter.strokePath(path, QPen(borderColor(), kBorderWidth));
}

void EJColorWell::drawWellInside(QPainter &painter, const QRectF &insideRect)
{
    painter.save();
    painter.fillRect(insideRect, m_color);
    painter.restore();
}

QSize EJColorWell::sizeHint() const
{
    return QSize(44, 23);
}

void EJColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}

void EJColorWell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        m_pressed = true;
    else
        QWidget::mousePressEvent(event);
}

void EJColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the well counts, so dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint()))
            activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void EJColorWell::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        activate();
    else
        QWidget::keyPressEvent(event);
}
