// Alerts shown as sheets with a completion callback.
#include "kit/support/AlertBlocks.h"

#include "kit/controllers/Sheets.h"

#include "platform/Capabilities.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kit {

namespace {

AlertCompletion &pendingAlertHandler()
{
    static AlertCompletion handler;
    return handler;
}

void presentAlertSheet(QMessageBox *alert, QWidget *window, AlertCompletion handler)
{
    if (platform::Capabilities::current().blockAlertSheets) {
        beginSheet(alert, window, [handler = std::move(handler)](QWidget *, qint64 result) {
            if (handler)
                handler(alertResponseForResult(int(result)));
        });
        return;
    }
    // The older path: one process-wide slot, so one pending sheet at a time; a newer sheet's
    // handler replaces an older one's.
    if (handler)
        pendingAlertHandler() = std::move(handler);
    beginSheet(alert, window, [](QWidget *sheet, qint64 result) {
        alertDidEnd_returnCode_contextInfo(qobject_cast<QMessageBox *>(sheet),
                                           alertResponseForResult(int(result)), nullptr);
    });
}

} // namespace

qint64 alertResponseForResult(int result)
{
    if (result < 0)
        return kNoButtonReturn;
    if (result < QMessageBox::FirstButton) // a custom button's index
        return kFirstButtonReturn + result;
    return result;
}

void tr_beginSheetModalForWindow_withDelay_completionHandler(QMessageBox *alert, QWidget *window,
                                                             double delay, AlertCompletion handler)
{
    const double seconds = std::isnan(delay) ? 0 : std::trunc(delay);
    const double milliseconds = std::clamp(seconds * 1000.0, 0.0, double(INT_MAX));
    QPointer<QMessageBox> heldAlert(alert);
    QPointer<QWidget> heldWindow(window);
    // Precise: a coarse timer, which Qt picks from 2 s on, may fire up to 5 % early, and the
    // sheet must not begin before its delay.
    QTimer::singleShot(int(milliseconds), Qt::PreciseTimer, QCoreApplication::instance(),
                       [heldAlert, heldWindow, handler = std::move(handler)]() mutable {
                           if (heldAlert)
                               presentAlertSheet(heldAlert, heldWindow, std::move(handler));
                       });
}

void tr_beginSheetModalForWindow_completionHandler(QMessageBox *alert, QWidget *window,
                                                   AlertCompletion handler)
{
    tr_beginSheetModalForWindow_withDelay_completionHandler(alert, window, 0, std::move(handler));
}

void alertDidEnd_returnCode_contextInfo(QMessageBox *alert, qint64 returnCode, void *contextInfo)
{
    Q_UNUSED(alert);
    Q_UNUSED(contextInfo);
    AlertCompletion handler = std::move(pendingAlertHandler());
    pendingAlertHandler() = nullptr;
    if (handler)
        handler(returnCode);
}

} // namespace kit
