// Quits while an animation group still runs; the process must end cleanly.
#include "kit/support/AnimationContext.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget view;
    view.setGeometry(0, 0, 100, 100);
    kit::AnimationContext::runAnimationGroup([&](kit::AnimationContext &context) {
        context.setDuration(10);
        context.animate(&view, "geometry", QRect(0, 0, 300, 100));
    });
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
    return app.exec();
}
