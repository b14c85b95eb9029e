// The kit's ready-made About page.
#include "kit/controllers/TRAboutViewController.h"

#include "kit/support/KitLogging.h"

#include "BuildSettings.h"
#include "platform/Clock.h"
#include "platform/workspace/UrlOpener.h"

// Waking fills the labels from the build constants and the clock, while the button slots each pass
// a build address to openURL(), which checks it before handing it to the desktop. The labels must
// be connected before this runs: a null label is skipped, and setting one later only stores the
// pointer.
void TRAboutViewController::awakeFromNib()
{
    TRViewController::awakeFromNib();
    setAppNameAndVersion();
    setCopyright();
}

void TRAboutViewController::openURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Strict parsing rejects malformed text instead of repairing it. Text such as "help/index"
    // parses as a valid URL but has no scheme, so it counts as relative and is refused too.
    if (!url.isValid() || url.isRelative()) {
        qCWarning(kit::lcKit) << "Not a web address:" << address;
        return;
    }
    platform::UrlOpener::current().openUrl(url);
}

TRAboutViewController::BundleInfo TRAboutViewController::bundleInfo() const
{
    return {QString::fromUtf8(build::kBundleName), QString::fromUtf8(build::kShortVersionString)};
}

void TRAboutViewController::setAppNameAndVersion()
{
    const BundleInfo info = bundleInfo();
    if (m_appNameLabel && !info.name.isEmpty())
        m_appNameLabel->setText(info.name);
    if (m_appVersionLabel && !info.shortVersion.isEmpty())
        m_appVersionLabel->setText(QStringLiteral("Version %1").arg(info.shortVersion));
}

void TRAboutViewController::setCopyright()
{
    if (!m_copyrightLabel)
        return;
    QString text = m_copyrightLabel->text();
    // The placeholder is used up: once the year stands in the label, a second call finds nothing
    // to replace and leaves that year.
    text.replace(QStringLiteral("CURRENT_YEAR"), QString::number(year()));
    m_copyrightLabel->setText(text);
}

int TRAboutViewController::year() const
{
    return platform::Clock::current().currentGregorianYear();
}

void TRAboutViewController::faqButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kSupportUrl));
}

void TRAboutViewController::fanButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kFacebookUrl));
}

void TRAboutViewController::twitterButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kTwitterUrl));
}

void TRAboutViewController::tolvarButtonPressed(QObject *)
{
    openURL(QString::fromUtf8(build::kWebsiteUrl));
}
