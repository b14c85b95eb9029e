// The crash-report client as the program sees it: started once with the service's application
// secret, it keeps reports of crashes and sends them only after the user agreed. Main thread
// only. The real client is FileCrashReporter; tests use a fake.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace platform {

class CrashReporter {
public:
    enum Service {
        Analytics,
        Crashes,
    };

    // The user's answer, as the consent prompt hands it over.
    enum UserConfirmation {
        DontSend = 0,   // discard the waiting reports
        Send = 1,       // send the waiting reports
        AlwaysSend = 2, // send them, and from now on send without asking
    };

    // Answers true when the user has been asked (the answer is then already handed over
    // through notifyWithUserConfirmation()).
    using ConfirmationHandler = std::function<bool()>;

    virtual ~CrashReporter() = default;

    // `appSecret` names the application at the service; it is no credential but never logged.
    virtual void start(const QString &appSecret, const QList<Service> &services) = 0;
    // Called on the main thread when reports from earlier runs wait and the user has not
    // chosen to always send; the client waits for it to return.
    virtual void setUserConfirmationHandler(ConfirmationHandler handler) = 0;
    virtual void notifyWithUserConfirmation(UserConfirmation confirmation) = 0;
};

} // namespace platform
