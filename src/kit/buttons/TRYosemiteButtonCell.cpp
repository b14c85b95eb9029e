// TRYosemiteButtonCell: face, outline and title.
#include "kit/buttons/TRYosemiteButtonCell.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Paints a button in two steps, first the face with its shadow and outline, then the title. Both
// choose between normal and pressed values by mouseDown and ask virtual getters, so a subclass
// changes the look by overriding colours alone. The shadow exists only after awakeFromNib,
// setShadow or a copy from another cell, and its blur also decides how far the face is inset.
TRYosemiteButtonCell::TRYosemiteButtonCell(QObject *parent) : kit::ButtonCell(parent) {}

void TRYosemiteButtonCell::awakeFromNib()
{
    kit::ButtonCell::awakeFromNib();
    m_shadow = kit::Shadow(QColor::fromRgbF(0, 0, 0, 0.3f), QPointF(0, -1), 1.0);
}

QRectF TRYosemiteButtonCell::faceRectForFrame(const QRectF &frame) const
{
    // The extra 0.5 is half the outline's width, which keeps the stroke inside the space left for
    // the blur. With blur 1 a 100 by 24 frame gives a face at 1.5, 1.5 of 97 by 21; without a
    // shadow it is 99 by 23 at 0.5.
    const double inset = (m_shadow ? m_shadow->shadowBlurRadius() : 0.0) + 0.5;
    return frame.adjusted(inset, inset, -inset, -inset);
}

double TRYosemiteButtonCell::titleTopForFrameHeight(double frameHeight, double titleHeight)
{
    // A frame 24 high and a title 15 high give floor(12 - 7.5) - 1 = 3.
    return std::floor(frameHeight * 0.5 - titleHeight * 0.5) - 1;
}

void TRYosemiteButtonCell::drawBezelWithFrame_inView(QPainter &painter, const QRectF &frame, QWidget *)
{
    // Each getter once: a colour set builds its values anew on every call.
    const QColor stroke = m_mouseDown ? strokeColorPressed() : strokeColor();
    const QColor fill = m_mouseDown ? backgroundColorPressed() : backgroundColor();
    const kit::Gradient gradient = m_mouseDown ? backgroundGradientPressed() : backgroundGradient();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(faceRectForFrame(frame), cornerRadius(), cornerRadius());
    kit::Shadow::paintCasting(painter, m_shadow, frame, [&](QPainter &p) {
        // Without a colour of its own the face takes the painter's brush in force.
        p.fillPath(face, fill.isValid() ? QBrush(fill) : p.brush());
        if (gradient.isValid())
            gradient.drawInPath(p, face, 90); // first colour along the top edge
    });
    // Stroked outside the casting call, over the finished fill.
    if (stroke.isValid())
        painter.strokePath(face, QPen(stroke, 1.0));
    painter.restore();
}

void TRYosemiteButtonCell::drawInteriorWithFrame_inView(QPainter &painter, const QRectF &frame,
                                                        QWidget *controlView)
{
    auto *button = qobject_cast<QAbstractButton *>(controlView);
    const QString title = button ? button->text() : QString();
    if (title.isEmpty())
        return;
    QColor color = m_mouseDown ? titleColorPressed() : titleColor();
    if (!color.isValid() && controlView)
        color = controlView->palette().color(QPalette::ButtonText); // a plain cell given no colour
    const QFont font = controlView ? controlView->font() : QFont();
    const QFontMetricsF metrics(font);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The huge height leaves room for every wrapped line, so only the frame's width limits the
    // text.
    const double titleHeight = metrics.boundingRect(QRectF(0, 0, frame.width(), 1e6), flags, title).height();
    const QRectF titleRect(frame.x(), titleTopForFrameHeight(frame.height(), titleHeight), frame.width(),
                           frame.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(titleRect, flags, title);
    painter.restore();
}

void TRYosemiteButtonCell::takeStoredValuesFrom(const TRYosemiteButtonCell &other)
{
    // The qualified call skips overrides and reads the stored colour. A virtual call on a
    // TRNormalYosemiteButton would return its white, and the new cell would keep that as if
    // someone had set it.
    setBackgroundColor(other.kit::ButtonCell::backgroundColor());
    // Keeps a button pressed if its cell is swapped while the mouse is down.
    m_mouseDown = other.m_mouseDown;
    m_shadow = other.m_shadow;
    m_titleColor = other.m_titleColor;
    m_strokeColor = other.m_strokeColor;
    m_backgroundGradient = other.m_backgroundGradient;
    m_titleColorPressed = other.m_titleColorPressed;
    m_strokeColorPressed = other.m_strokeColorPressed;
    m_backgroundColorPressed = other.m_backgroundColorPressed;
    m_backgroundGradientPressed = other.m_backgroundGradientPressed;
    m_storedCornerRadius = other.m_storedCornerRadius;
}
