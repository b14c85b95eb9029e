// What a layer-backed view keeps apart from its widget: here, the corner radius to which the
// view's drawing and its subviews are clipped. Shared, so a view may lose its layer and get the
// same one back.
#pragma once

#include <QObject>

namespace kit {

class Layer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

signals:
    void changed();

private:
    double m_cornerRadius = 0;
};

} // namespace kit
