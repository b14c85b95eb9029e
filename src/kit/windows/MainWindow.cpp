// The application's main window.
#include "kit/windows/MainWindow.h"

#include <QApplication>
#include <QWidget>

namespace kit {

namespace {
// Windows that take the keyboard for another window and never become the main one themselves.
bool belongsToAnotherWindow(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return window->parentWidget() != nullptr;
    default:
        return false;
    }
}
} // namespace

QWidget *mainWindow()
{
    QWidget *window = QApplication::activeWindow();
    while (window && belongsToAnotherWindow(window))
        window = window->parentWidget()->window();
    return window;
}

} // namespace kit
