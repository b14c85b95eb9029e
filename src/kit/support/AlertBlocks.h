// Alerts (QMessageBox) shown as sheets on a window, after an optional delay, reporting the
// button that closed them to a callback.
//
// The response: a button added with addButton(text, role) or addButton(button) answers
// kFirstButtonReturn + its position among those buttons (1000 for the first, 1001, ...); a
// standard button answers its QMessageBox::StandardButton value; an alert ended without a
// button answers kNoButtonReturn.
#pragma once

#include <QtGlobal>

#include <functional>

class QMessageBox;
class QWidget;

namespace kit {

inline constexpr qint64 kFirstButtonReturn = 1000;
inline constexpr qint64 kSecondButtonReturn = 1001;
inline constexpr qint64 kThirdButtonReturn = 1002;
inline constexpr qint64 kNoButtonReturn = 0;

using AlertCompletion = std::function<void(qint64 response)>;

// Schedules the sheet on the event loop after `delay` seconds cut to whole seconds (2.7 -> 2;
// negative: at once) and returns; the sheet never begins inside the call. The scheduled work
// holds the alert and window weakly: a deleted alert shows nothing, a deleted window leaves the
// alert on its own.
void tr_beginSheetModalForWindow_withDelay_completionHandler(QMessageBox *alert, QWidget *window,
                                                             double delay, AlertCompletion handler);
void tr_beginSheetModalForWindow_completionHandler(QMessageBox *alert, QWidget *window,
                                                   AlertCompletion handler);

// The did-end step of the older sheet path (when Capabilities::blockAlertSheets is false):
// calls the one pending handler with the code and empties the slot.
void alertDidEnd_returnCode_contextInfo(QMessageBox *alert, qint64 returnCode, void *contextInfo);

// The response for a QMessageBox result code (see above).
qint64 alertResponseForResult(int result);

} // namespace kit
