// main() of a test that needs a real X server and window manager for its own application: a
// QApplication connects to one display for the whole of its life, so the private session starts
// first, the process is pointed at it, and only then come the application and the test object
// (made with the session). The session outlives both.
//
//   int main(int argc, char **argv) { return runTestInSession<TestSheetsX11>(argc, argv); }
#pragma once

#include "support/XvfbSession.h"

#include <QApplication>
#include <QTest>

template <typename Test> int runTestInSession(int argc, char **argv)
{
    XvfbSession x;
    if (!x.isRunning()) {
        qCritical("no private X session: %s", qPrintable(x.errorString()));
        return 1;
    }
    x.useInThisProcess();
    QApplication app(argc, argv);
    Test test(x);
    return QTest::qExec(&test, argc, argv);
}
