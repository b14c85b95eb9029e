// A colour well drawn as a flat swatch with rounded corners and a thin dark border. A click
// opens a colour dialog on the well's colour; the colour chosen there becomes the well's, and
// Cancel gives it back the colour it had when the dialog opened.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QColorDialog;

class EJColorWell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool continuous READ isContinuous WRITE setContinuous)

public:
    static constexpr double kCornerRadius = 2;
    static constexpr double kSwatchInset = 2;
    static constexpr double kBorderWidth = 2; // half of it shows, inside the clip
    // Calibrated white 0 at alpha 0.4.
    static QColor borderColor();

    explicit EJColorWell(QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    // Continuous: the action goes out while the user is still choosing in the dialog, else
    // once the choice is confirmed.
    bool isContinuous() const;
    void setContinuous(bool continuous);

    // Opens (or brings forward) the colour dialog; the well stays active while it is open.
    void activate();
    bool isActive() const;
    QColorDialog *colorDialog() const;

    virtual void drawRect(QPainter &painter, const QRectF &rect);
    // Fills the inner rectangle with the colour.
    virtual void drawWellInside(QPainter &painter, const QRectF &insideRect);

    QSize sizeHint() const override;

signals:
    void colorChanged(const QColor &color);
    // The well's action: a colour was chosen by the user.
    void action();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeColorFromDialog(const QColor &color, bool confirmed);

    QColor m_color = Qt::white;
    QColor m_colorBeforeDialog;
    QPointer<QColorDialog> m_dialog;
    bool m_continuous = true;
    bool m_pressed = false;
};
