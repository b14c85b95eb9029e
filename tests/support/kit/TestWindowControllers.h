// Window controllers that log every hook to hookLog(), bound to the interface files in ui/.
#pragma once

#include "support/kit/KitTestClasses.h"

#include "kit/controllers/TRWindowController.h"

// Appends a short word to the shared log from each overridden hook, so that a test can read back
// the order in which a window controller's steps ran. The awake and sheet-end hooks also pass the
// call on to TRWindowController, while the others only log. The subclasses add no behaviour, just
// class names of their own.
class LoggingWindowController : public TRWindowController {
    Q_OBJECT
public:
    void awakeFromNib() override
    {
        hookLog() << QStringLiteral("awake");
        TRWindowController::awakeFromNib();
    }
    void tr_viewDidLoad() override { hookLog() << QStringLiteral("didLoad"); }
    void tr_sheetWillAppear() override { hookLog() << QStringLiteral("sheetWillAppear"); }
    void tr_sheetDidAppear() override { hookLog() << QStringLiteral("sheetDidAppear"); }
    void tr_sheetWillDisappear() override { hookLog() << QStringLiteral("sheetWillDisappear"); }
    void tr_sheetDidDisappear() override { hookLog() << QStringLiteral("sheetDidDisappear"); }
    void didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode, void *contextInfo) override
    {
        // Logged before the base call, so anything that call logs comes later; a return code of 1
        // gives "didEnd:1".
        hookLog() << QStringLiteral("didEnd:%1").arg(returnCode);
        TRWindowController::didEndSheet_returnCode_contextInfo(sheet, returnCode, contextInfo);
    }
};

class TestWindowController : public LoggingWindowController {
    Q_OBJECT
};

class SubWindowController : public TestWindowController {
    Q_OBJECT
};

class TestSheetController : public LoggingWindowController {
    Q_OBJECT
};

class TestPanelController : public LoggingWindowController {
    Q_OBJECT
};
