// The tray item on Qt's system tray icon, which speaks both StatusNotifierItem (when a host is
// on the session bus) and the XEmbed tray protocol.
#pragma once

#include "platform/tray/TrayItem.h"

#include <QSystemTrayIcon>

namespace platform {

class SystemTrayItem : public TrayItem {
    Q_OBJECT
public:
    // The bar height when the tray has not told us one yet.
    static constexpr double kDefaultThickness = 22;

    explicit SystemTrayItem(bool hasButton);

    bool hasButton() const override { return m_hasButton; }
    double thickness() const override;
    double length() const override { return m_length; }
    void setLength(double length) override { m_length = length; }
    void setImage(const QImage &image, bool isTemplate) override;
    bool isDarkBar() const override;
    void popUpMenu(QMenu *menu) override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    bool m_hasButton;
    double m_length = -1;
    QSystemTrayIcon m_icon;
};

} // namespace platform
