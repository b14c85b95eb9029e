// The kit's table cell view: a view with an optional text field and image view that passes
// its row's background style on to the direct subviews that take one.
#pragma once

#include "kit/controllers/KitRegistry.h"
#include "kit/tables/BackgroundStyle.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QLabel>

namespace kit {

class TableCellView : public QWidget, public BackgroundStyleReceiver, public NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QLabel *textField READ textField WRITE setTextField)
    Q_PROPERTY(QLabel *imageView READ imageView WRITE setImageView)
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier)

public:
    explicit TableCellView(QWidget *parent = nullptr);

    // Outlets that the interface file names but did not connect are found by object name.
    void awakeFromNib() override;

    QLabel *textField() const;
    // The field shows plain text: the names that cells show are never markup.
    void setTextField(QLabel *field);
    QLabel *imageView() const;
    void setImageView(QLabel *view);
    QString identifier() const;
    void setIdentifier(const QString &identifier);
    QVariant objectValue() const;
    void setObjectValue(const QVariant &value);

    int backgroundStyle() const;
    void setBackgroundStyle(int style) override;

private:
    QPointer<QLabel> m_textField;
    QPointer<QLabel> m_imageView;
    QString m_identifier;
    QVariant m_objectValue;
    int m_backgroundStyle = BackgroundStyleNormal;
};

} // namespace kit
