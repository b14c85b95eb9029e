// A text field that turns white on a dark (emphasized) row background and back to its own
// colour otherwise.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/tables/BackgroundStyle.h"
#include "kit/tables/TextField.h"

class TRTableTextField : public kit::TextField, public kit::BackgroundStyleReceiver, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QColor originalColor READ originalColor WRITE setOriginalColor)

public:
    explicit TRTableTextField(QWidget *parent = nullptr);

    void awakeFromNib() override;
    // Shows white for the emphasized style and originalColor for any other, without changing
    // originalColor.
    void setBackgroundStyle(int style) override;
    // Shows the colour and remembers it as originalColor, whatever the style.
    void setTextColor(const QColor &color) override;

    int backgroundStyle() const;
    QColor originalColor() const;
    void setOriginalColor(const QColor &color);

private:
    QColor m_originalColor;
    int m_backgroundStyle = 0;
};
