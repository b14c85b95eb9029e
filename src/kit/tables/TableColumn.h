// One column of a kit::TableView: the identifier its cell views are made by, and its width.
#pragma once

#include <QObject>
#include <QString>

namespace kit {

class TableColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier)
    Q_PROPERTY(int width READ width WRITE setWidth)

public:
    explicit TableColumn(const QString &identifier = QString(), QObject *parent = nullptr)
        : QObject(parent), m_identifier(identifier)
    {
    }

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    // The last column of a table also takes whatever width is left over.
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }

private:
    QString m_identifier;
    int m_width = 100;
};

} // namespace kit
