// The About page.
#include "app/pages/QMAboutModule.h"

#include "BuildSettings.h"
#include "app/QMShellServices.h"
#include "platform/Clock.h"

// Fills the page's labels once its interface has loaded and sends its buttons' addresses, taken
// from the build settings, to the shell services to be opened. A label the interface file does not
// connect stays null and is skipped.
void QMAboutModule::awakeFromNib()
{
    TRModuleViewController::awakeFromNib();
    setAppNameAndVersion();
    setCopyright();
}

void QMAboutModule::setAppNameAndVersion()
{
    // Our own build values; shown as plain text like every label of ours.
    if (m_appNameLabel) {
        m_appNameLabel->setTextFormat(Qt::PlainText);
        m_appNameLabel->setText(QString::fromUtf8(build::kBundleName));
    }
    if (m_appVersionLabel) {
        m_appVersionLabel->setTextFormat(Qt::PlainText);
        m_appVersionLabel->setText(
            QStringLiteral("Version %1").arg(QString::fromUtf8(build::kShortVersionString)));
    }
}

void QMAboutModule::setCopyright()
{
    if (!m_copyrightLabel)
        return;
    QString text = m_copyrightLabel->text();
    // The placeholder is used up by the first call: "2012-CURRENT_YEAR" becomes "2012-2031" in
    // 2031, and a further call finds nothing to replace. A text without the placeholder is set
    // back unchanged.
    text.replace(QStringLiteral("CURRENT_YEAR"), QString::number(year()));
    m_copyrightLabel->setText(text);
}

int QMAboutModule::year()
{
    return platform::Clock::current().currentGregorianYear();
}

void QMAboutModule::openURL(const QString &address)
{
    QMShellServices::current().openURL(QUrl(address));
}

void QMAboutModule::faqButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kSupportUrl));
}

void QMAboutModule::fanButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kFacebookUrl));
}

void QMAboutModule::twitterButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kTwitterUrl));
}

void QMAboutModule::tolvarButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kWebsiteUrl));
}
