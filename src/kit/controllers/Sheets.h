// Window-modal sheets: a window attached to a parent window, modal for that window only,
// shown without waiting, with a did-end callback that runs whoever ends the sheet.
#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace kit {

using SheetDidEnd = std::function<void(QWidget *sheet, qint64 returnCode)>;

// Attaches `sheet` to `parent` (a QDialog opens with open(), any other widget becomes a
// window-modal dialog window) and returns at once. The sheet sits centred at the top of the
// parent; the parent's controller may move it with an invokable
// `QRect window_willPositionSheet_usingRect(QWidget *window, QWidget *sheet, QRect rect)`.
// It stays within the parent's height, and offers the window manager's close but no minimize.
// When it ends, its parent gets the keyboard back.
// `didEnd` runs once, when the sheet ends: endSheet(), the dialog finishing (accept, reject,
// Escape) or the sheet window being closed. A sheet already attached is first ended with 0.
// Without a parent the window opens on its own, application-modal for a dialog.
void beginSheet(QWidget *sheet, QWidget *parent, SheetDidEnd didEnd);

// Ends the sheet with `returnCode`; nothing happens for a window that is not a sheet. The
// did-end callback runs before this returns. The sheet stays on screen until the callback
// hides it.
void endSheet(QWidget *sheet, qint64 returnCode = 0);

bool isSheet(const QWidget *window);
// The sheet attached to `parent`, or nullptr.
QWidget *attachedSheet(const QWidget *parent);

} // namespace kit
