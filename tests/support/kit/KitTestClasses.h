// Kit-style classes that the tests' interface files name, and a shared hook log.
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Every hook the test classes see, in order.
inline QStringList &hookLog()
{
    static QStringList log;
    return log;
}

// A registered kit label: counts its awake steps and has an outlet of its own.
class TestKitLabel : public QLabel, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QLabel *buddyLabel MEMBER m_buddyLabel)
    Q_PROPERTY(QObject *delegate MEMBER m_delegate) // bound through the "outlets" property
    Q_PROPERTY(QLineEdit *partner MEMBER m_partner)
public:
    using QLabel::QLabel;
    void awakeFromNib() override
    {
        ++awakeCount;
        buddyAtAwake = m_buddyLabel;
        hookLog() << QStringLiteral("label.awake");
    }
    QLabel *buddy() const { return m_buddyLabel; }
    QObject *delegate() const { return m_delegate; }
    QLineEdit *partner() const { return m_partner; }

    int awakeCount = 0;
    QLabel *buddyAtAwake = nullptr;
    QList<QObject *> pokes;

public slots:
    void poke(QObject *sender) { pokes << sender; }

private:
    QLabel *m_buddyLabel = nullptr;
    QObject *m_delegate = nullptr;
    QLineEdit *m_partner = nullptr;
};

// A registered kit window class, the root of a window controller's file.
class TestKitWindow : public QWidget, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QLabel *actualTitleLabel MEMBER m_actualTitleLabel)
public:
    using QWidget::QWidget;
    void awakeFromNib() override { hookLog() << QStringLiteral("window.awake"); }
    QLabel *titleLabel() const { return m_actualTitleLabel; }

private:
    QLabel *m_actualTitleLabel = nullptr;
};

// A registered kit widget whose awake step deletes the widget its "victim" property names,
// as a set-up that replaces a child does.
class TestKitPruner : public QWidget, public kit::NibAwaking {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void awakeFromNib() override
    {
        hookLog() << QStringLiteral("pruner.awake");
        delete window()->findChild<QWidget *>(property("victim").toString());
    }
};

inline void registerTestKitClasses()
{
    kit::registerWidgetClass(QStringLiteral("TestKitPruner"),
                             [](QWidget *parent) { return new TestKitPruner(parent); });
    kit::registerWidgetClass(QStringLiteral("TestKitLabel"),
                             [](QWidget *parent) { return new TestKitLabel(parent); });
    kit::registerWidgetClass(QStringLiteral("TestKitWindow"),
                             [](QWidget *parent) { return new TestKitWindow(parent); });
}
