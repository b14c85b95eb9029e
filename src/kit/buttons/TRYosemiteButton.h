// A push button drawn by its TRYosemiteButtonCell (or a cell of a colour set, named in the
// interface file by the string property "cellClass"). It keeps its pressed state in the cell,
// sends its action (clicked) when the mouse is released inside it, fades to half opacity while
// disabled and shows the pointing hand while the pointer is over it. With a cell that is not a
// TRYosemiteButtonCell it presses and draws as Qt's own push button.
#pragma once

#include "kit/buttons/ButtonCell.h"
#include "kit/buttons/TrackingArea.h"
#include "kit/controllers/KitRegistry.h"

#include <QPointer>
#include <QPushButton>

class TRYosemiteButtonCell;

class TRYosemiteButton : public QPushButton, public kit::NibAwaking, public kit::TrackingAreaOwner {
    Q_OBJECT
    Q_PROPERTY(QString cellClass READ cellClass WRITE setCellClass)
    // The cell's colours, for interface files; they do nothing on a cell of another kind.
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QColor titleColorPressed READ titleColorPressed WRITE setTitleColorPressed)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor)
    Q_PROPERTY(QColor strokeColorPressed READ strokeColorPressed WRITE setStrokeColorPressed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor backgroundColorPressed READ backgroundColorPressed WRITE setBackgroundColorPressed)

public:
    explicit TRYosemiteButton(QWidget *parent = nullptr);
    ~TRYosemiteButton() override;

    // The cell's awake step, then a new tracking area (at every call) and the alpha.
    void awakeFromNib() override;
    kit::ButtonCell *buttonCell() const { return m_cell; }
    // Takes ownership; the old cell goes. Values the old Yosemite cell stored move across.
    void setCell(kit::ButtonCell *cell);
    QString cellClass() const;
    // Replaces the cell by a new one of that class; an unknown name is logged and changes nothing.
    void setCellClass(const QString &className);
    // Alpha 1 while enabled, 0.5 while disabled; run on every change of the enabled state.
    void updateEnabled();

    void mouseEntered(QEvent *event) override;
    void mouseExited(QEvent *event) override;

    kit::TrackingArea *trackingArea() const { return m_trackingArea; }
    void setTrackingArea(kit::TrackingArea *area) { m_trackingArea = area; }

    QColor titleColor() const;
    void setTitleColor(const QColor &color);
    QColor titleColorPressed() const;
    void setTitleColorPressed(const QColor &color);
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    QColor strokeColorPressed() const;
    void setStrokeColorPressed(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColorPressed() const;
    void setBackgroundColorPressed(const QColor &color);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TRYosemiteButtonCell *yosemiteCell() const;
    template <typename Getter> QColor cellColor(Getter getter) const;
    template <typename Setter> void setCellColor(Setter setter, const QColor &color);

    kit::ButtonCell *m_cell = nullptr;
    QPointer<kit::TrackingArea> m_trackingArea;
    bool m_setPointingHand = false;
};
