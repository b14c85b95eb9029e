// kit::TableRowView: a row's cells, drawing and background style.
#include "kit/tables/TableRowView.h"

#include "kit/tables/BackgroundStyle.h"

#include <QPaintEvent>
#include <QPainter>

namespace kit {

// Keeps one slot per column, empty slots being null, and paints the background and selection
// behind the cells. A change of either flag runs through styleChanged, which repaints the row and
// hands the cells a new style only if the combined style differs. A cell placed later gets the
// current style from setViewAtColumn. Cell geometry is set by the table, not here.
TableRowView::TableRowView(QWidget *parent) : QWidget(parent) {}

bool TableRowView::isSelected() const
{
    return m_selected;
}

void TableRowView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Read before the flag changes, because styleChanged can compare only against the earlier
    // style.
    const int oldStyle = interiorBackgroundStyle();
    m_selected = selected;
    styleChanged(oldStyle);
}

bool TableRowView::isEmphasized() const
{
    return m_emphasized;
}

void TableRowView::setEmphasized(bool emphasized)
{
    if (emphasized == m_emphasized)
        return;
    const int oldStyle = interiorBackgroundStyle();
    m_emphasized = emphasized;
    styleChanged(oldStyle);
}

int TableRowView::interiorBackgroundStyle() const
{
    return m_selected && m_emphasized ? BackgroundStyleEmphasized : BackgroundStyleNormal;
}

QColor TableRowView::backgroundColor() const
{
    return m_backgroundColor;
}

void TableRowView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

int TableRowView::numberOfColumns() const
{
    return int(m_cells.size());
}

QWidget *TableRowView::viewAtColumn(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells.at(column) : nullptr;
}

void TableRowView::setNumberOfColumns(int count)
{
    // Clearing the slot first hides the cell and schedules its deletion; removeLast alone would
    // leave the widget as a visible child of the row.
    while (m_cells.size() > count) {
        setViewAtColumn(int(m_cells.size()) - 1, nullptr);
        m_cells.removeLast();
    }
    while (m_cells.size() < count)
        m_cells.append(nullptr);
}

void TableRowView::setViewAtColumn(int column, QWidget *view)
{
    if (column < 0)
        return;
    if (column >= m_cells.size())
        setNumberOfColumns(column + 1);
    QWidget *old = m_cells.at(column);
    // Placing the view that is already there must stop here, or it would be scheduled for deletion
    // while still listed.
    if (old == view)
        return;
    if (old) {
        // Later: a signal from inside the old cell may be what asked for the reload.
        old->hide();
        old->deleteLater();
    }
    m_cells[column] = view;
    if (view) {
        // setParent hides a widget, so show() has to follow; the style goes in between so that the
        // first paint already uses it.
        view->setParent(this);
        sendBackgroundStyle(view);
        view->show();
    }
}

int TableRowView::columnOfView(const QWidget *view) const
{
    for (int column = 0; column < m_cells.size(); ++column) {
        const QWidget *cell = m_cells.at(column);
        if (cell && (cell == view || cell->isAncestorOf(view)))
            return column;
    }
    return -1;
}

void TableRowView::drawRect(QPainter &painter, const QRect &dirtyRect)
{
    drawBackgroundInRect(painter, dirtyRect);
    if (m_selected)
        drawSelectionInRect(painter, rect());
}

void TableRowView::drawBackgroundInRect(QPainter &painter, const QRect &rect)
{
    if (m_backgroundColor.isValid())
        painter.fillRect(rect, m_backgroundColor);
}

void TableRowView::drawSelectionInRect(QPainter &painter, const QRect &rect)
{
    painter.fillRect(
        rect, palette().color(m_emphasized ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
}

void TableRowView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawRect(painter, event->rect());
}

void TableRowView::sendBackgroundStyle(QWidget *view) const
{
    // Only the cell itself is asked, not widgets inside it; a cell that is no receiver is skipped.
    if (auto *receiver = dynamic_cast<BackgroundStyleReceiver *>(view))
        receiver->setBackgroundStyle(interiorBackgroundStyle());
}

void TableRowView::styleChanged(int oldStyle)
{
    // Repaints even when the style stays the same: selecting a row that is not emphasized keeps
    // the normal style but still has to draw the selection.
    update();
    if (interiorBackgroundStyle() == oldStyle)
        return;
    for (QWidget *cell : std::as_const(m_cells))
        if (cell)
            sendBackgroundStyle(cell);
}

} // namespace kit
