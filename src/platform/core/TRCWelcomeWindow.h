// The core's welcome window: a greeting, the optional run-at-login switch and a button that
// closes it ("Continue", the default button: Enter presses it). It reports its opening, its
// closing and the switch through signals; a hide that is no close (the program hiding all its
// windows) leaves it open.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class TRCWelcomeWindow : public QWidget {
    Q_OBJECT
public:
    explicit TRCWelcomeWindow(const QString &applicationName, QWidget *parent = nullptr);

    void setShowsRunAtLoginButton(bool shows);
    void setRunsAtLogin(bool runs);

    QCheckBox *runAtLoginButton() const { return m_runAtLogin; }
    QPushButton *continueButton() const { return m_continue; }

signals:
    void didOpen();
    void willClose();
    void didClose();
    void runAtLoginToggled(bool enabled);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_message = nullptr;
    QCheckBox *m_runAtLogin = nullptr;
    QPushButton *m_continue = nullptr;
    bool m_open = false;
    bool m_closing = false;
};
