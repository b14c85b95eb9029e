// One row of a kit::TableView: holds the row's cell views, draws the row's background and,
// while the row is selected, its selection, and gives its cells their background style.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace kit {

class TableRowView : public QWidget {
    Q_OBJECT

public:
    explicit TableRowView(QWidget *parent = nullptr);

    bool isSelected() const;
    void setSelected(bool selected);
    // Set by the table while its window is active; a selected row shows the emphasized
    // (dark) style only then.
    bool isEmphasized() const;
    void setEmphasized(bool emphasized);
    // The style the cells get: emphasized while selected and emphasized, else normal.
    int interiorBackgroundStyle() const;
    // No colour (the default) draws no background, so the table shows through.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    int numberOfColumns() const;
    QWidget *viewAtColumn(int column) const;
    // Puts a cell view at a column (the row takes it over and gives it its style); the view
    // there before is dropped. Called by the table.
    void setViewAtColumn(int column, QWidget *view);
    void setNumberOfColumns(int count);
    int columnOfView(const QWidget *view) const;

    // Drawing, in the row's own coordinates: the background, then the selection while selected.
    virtual void drawRect(QPainter &painter, const QRect &dirtyRect);
    virtual void drawBackgroundInRect(QPainter &painter, const QRect &rect);
    virtual void drawSelectionInRect(QPainter &painter, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sendBackgroundStyle(QWidget *view) const;
    void styleChanged(int oldStyle);

    QList<QWidget *> m_cells;
    QColor m_backgroundColor;
    bool m_selected = false;
    bool m_emphasized = true;
};

} // namespace kit
