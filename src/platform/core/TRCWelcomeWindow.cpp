// The welcome window's widgets.
#include "platform/core/TRCWelcomeWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TRCWelcomeWindow::TRCWelcomeWindow(const QString &applicationName, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Welcome to %1").arg(applicationName));
    setObjectName(QStringLiteral("TRCWelcomeWindow"));
    auto *layout = new QVBoxLayout(this);
    m_message = new QLabel(tr("%1 dims everything but the application in front, so that you can keep your "
                              "eye on your work. Find it in the system tray.")
                               .arg(applicationName),
                           this);
    m_message->setWordWrap(true);
    m_runAtLogin = new QCheckBox(tr("Start %1 at login").arg(applicationName), this);
    m_runAtLogin->setObjectName(QStringLiteral("runAtLoginButton"));
    m_runAtLogin->setVisible(false);
    m_continue = new QPushButton(tr("Continue"), this);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setDefault(true);
    layout->addWidget(m_message);
    layout->addWidget(m_runAtLogin);
    layout->addWidget(m_continue, 0, Qt::AlignRight);

    // Only a user's click counts as a toggle, not the state given at launch.
    connect(m_runAtLogin, &QCheckBox::clicked, this, &TRCWelcomeWindow::runAtLoginToggled);
    connect(m_continue, &QPushButton::clicked, this, &QWidget::close);
}

void TRCWelcomeWindow::setShowsRunAtLoginButton(bool shows)
{
    m_runAtLogin->setVisible(shows);
}

void TRCWelcomeWindow::setRunsAtLogin(bool runs)
{
    m_runAtLogin->setChecked(runs);
}

void TRCWelcomeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_open)
        return;
    m_open = true;
    emit didOpen();
}

void TRCWelcomeWindow::closeEvent(QCloseEvent *event)
{
    if (m_open)
        emit willClose();
    QWidget::closeEvent(event);
    m_closing = event->isAccepted();
}

void TRCWelcomeWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only a close closes the window; hidden with the program's other windows, it stays open.
    if (event->spontaneous() || !m_open || !m_closing)
        return;
    m_closing = false;
    m_open = false;
    emit didClose();
}

void TRCWelcomeWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses "Continue", the default button, wherever the focus is (it starts on the
    // check box, which does not take the key).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && m_continue->isEnabled()) {
        m_continue->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
