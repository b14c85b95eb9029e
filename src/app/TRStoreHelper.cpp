// Crash-report consent and update checks.
#include "app/TRStoreHelper.h"

#include "BuildSettings.h"
#include "kit/support/AlertBlocks.h"
#include "platform/AppPaths.h"
#include "platform/crashreport/FileCrashReporter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/update/FeedUpdater.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVersionNumber>

namespace {
// Sets up crash reporting and update checks under one identifier and carries their callbacks back
// into the program. The shared instance builds the reporter and an updater factory around the same
// settings store, but the helper starts neither until configureWithCrashReportingIdentifier has
// brought the identifier into dashed form. After that the reporter calls back for the consent
// alert, whose answer returns to it as a confirmation, and the updater's relaunch callback goes
// out as a notification.
Q_LOGGING_CATEGORY(lcStoreHelper, "umbrato.app", QtInfoMsg)

// The consent alert. Escape and the window's close button end it without any button: a plain
// message box would click its reject-role button ("Don't Send") then, and throw the waiting
// reports away although the user never chose that.
class ConsentAlert final : public QMessageBox {
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // Goes past QMessageBox's own handler, which would record the escape button as clicked;
    // clickedButton() stays null this way.
    void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
};
} // namespace

TRStoreHelper &TRStoreHelper::sharedHelper()
{
    // A function-local static: its initialisation is guarded against concurrent first calls.
    static TRStoreHelper *helper = [] {
        platform::UserDefaults &store = platform::UserDefaults::standardUserDefaults();
        auto *reporter = new platform::FileCrashReporter(
            platform::AppPaths::crashReportFolder(),
            QUrl(QString::fromLatin1(build::kCrashReportBase) + QStringLiteral("/reports")), store);
        // Capturing the reference binds to the store object itself, so the factory stays usable
        // after this initialiser returns. It runs only when the updater is configured.
        auto makeUpdater = [&store]() -> std::unique_ptr<platform::Updater> {
            return std::make_unique<platform::FeedUpdater>(
                store, QVersionNumber::fromString(QString::fromLatin1(build::kShortVersionString)));
        };
        auto *made =
            new TRStoreHelper(*reporter, makeUpdater, store, platform::NotificationCenter::defaultCenter());
        // The helper holds the reporter by reference only, so parenting is what ties the
        // reporter's lifetime to it.
        reporter->setParent(made);
        return made;
    }();
    return *helper;
}

TRStoreHelper::TRStoreHelper(platform::CrashReporter &crashReporter, UpdaterFactory makeUpdater,
                             platform::UserDefaults &store, platform::NotificationCenter &center,
                             QObject *parent)
    : QObject(parent), m_crashReporter(crashReporter), m_makeUpdater(std::move(makeUpdater)), m_store(store),
      m_center(center), m_feedBase(QString::fromLatin1(build::kUpdateFeedBase))
{
}

TRStoreHelper::~TRStoreHelper() = default;

void TRStoreHelper::configureWithCrashReportingIdentifier(const QString &crashReportingIdentifier)
{
    const std::optional<QString> identifier = formattedUUIDWithString(crashReportingIdentifier);
    if (!identifier) {
        // Neither service can be named without it; the identifier itself is not logged.
        qCWarning(lcStoreHelper)
            << "the crash-report identifier has no usable form; crash reporting and update "
               "checks stay off";
        return;
    }
    configureCrashReportingWithIdentifier(*identifier);
    configureUpdaterWithFeedURL(m_feedBase + QLatin1Char('/') + *identifier);
}

// Only the length and the presence of a dash are looked at. 32 characters are cut 8-4-4-4-12, so
// "0123456789abcdef0123456789abcdef" becomes "01234567-89ab-cdef-0123-456789abcdef"; other text
// with a dash passes unchanged, and the rest, the empty string included, gives nullopt.
std::optional<QString> TRStoreHelper::formattedUUIDWithString(const QString &string)
{
    if (string.size() == 32) {
        return QStringLiteral("%1-%2-%3-%4-%5")
            .arg(string.mid(0, 8), string.mid(8, 4), string.mid(12, 4), string.mid(16, 4),
                 string.mid(20, 12));
    }
    if (string.contains(QLatin1Char('-')))
        return string;
    return std::nullopt;
}

void TRStoreHelper::configureCrashReportingWithIdentifier(const QString &identifier)
{
    m_store.registerDefaults({{QString::fromLatin1(kCrashOnExceptionsKey), true}});
    m_crashReporter.start(identifier, {platform::CrashReporter::Analytics, platform::CrashReporter::Crashes});
    m_crashReporter.setUserConfirmationHandler([this] { return promptUserForCrashHandlingConfirmation(); });
}

bool TRStoreHelper::promptUserForCrashHandlingConfirmation()
{
    ConsentAlert alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(
        QStringLiteral("%1 encountered a problem and crashed").arg(QString::fromLatin1(build::kBundleName)));
    alert.setInformativeText(
        QStringLiteral("Would you like to send an anonymous crash report so that we can fix this issue?"));
    // The order matters: a button's index here becomes its return code and then its confirmation
    // value below.
    const QList<QAbstractButton *> buttons = {
        alert.addButton(QStringLiteral("Always Send"), QMessageBox::AcceptRole),
        alert.addButton(QStringLiteral("Send"), QMessageBox::AcceptRole),
        alert.addButton(QStringLiteral("Don't Send"), QMessageBox::RejectRole),
    };
    alert.exec();
    // The response is read from the button that ended the alert, not from exec()'s code, in
    // which an alert ended without a button (0) looks like the first button's index.
    const qsizetype clicked = buttons.indexOf(alert.clickedButton());
    // A dismissed alert has a null clicked button, so indexOf gives -1 and the reporter is told
    // nothing. Otherwise, with the three return codes consecutive, the subtraction below reverses
    // the index: "Always Send" (0) gives 2, "Send" (1) gives 1 and "Don't Send" (2) gives 0.
    const qint64 response = clicked >= 0 ? kit::kFirstButtonReturn + clicked : kit::kNoButtonReturn;
    if (response >= kit::kFirstButtonReturn && response <= kit::kThirdButtonReturn)
        m_crashReporter.notifyWithUserConfirmation(
            static_cast<platform::CrashReporter::UserConfirmation>(kit::kThirdButtonReturn - response));
    return true;
}

void TRStoreHelper::configureUpdaterWithFeedURL(const QString &feedURL)
{
    // The factory takes no arguments, so the feed address reaches the updater through the store
    // and has to be registered before the updater is made.
    m_store.registerDefaults({{QString::fromLatin1(platform::Updater::kFeedURLKey), feedURL}});
    m_updater = m_makeUpdater();
    m_updater->setDelegate(this);
    m_updater->setAutomaticallyChecksForUpdates(true);
    m_updater->setAutomaticallyDownloadsUpdates(true);
    m_updater->setSendsSystemProfile(true);
}

void TRStoreHelper::checkForUpdates()
{
    // There is no updater until an identifier has been accepted; a check asked for before that
    // does nothing.
    if (m_updater)
        m_updater->checkForUpdates();
}

void TRStoreHelper::updaterWillRelaunchApplication()
{
    m_center.post(QString::fromLatin1(TRUpdaterWillInstallUpdateNotification));
}
