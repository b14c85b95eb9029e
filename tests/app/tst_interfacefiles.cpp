// Every interface file of the program loads with its owner without a wiring slip: an outlet or
// action named in a file that binds to nothing is a warning of the loader, and fails here.
#include <QtTest>

#include "app/QMMainWindowController.h"
#include "app/pages/NBAddExceptionWindowController.h"
#include "app/pages/QMAboutModule.h"
#include "app/pages/QMIntroModule.h"
#include "app/pages/QMPreferencesModule.h"
#include "app/pages/RHWindowBehaviorPreferencesViewController.h"
#include "kit/controllers/TRAboutViewController.h"
#include "support/ShellFixture.h"

#include <QDir>

#include <functional>
#include <memory>

namespace {

QStringList &warnings()
{
    static QStringList list;
    return list;
}

QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The offscreen platform's own notes are not the loader's.
    if (type >= QtWarningMsg && !message.contains(QLatin1String("propagateSizeHints")))
        warnings() << QStringLiteral("%1: %2").arg(QLatin1String(context.category), message);
    previousHandler(type, context, message);
}

// Loads the interface file named after the controller's class, with the controller as its owner.
template <typename Controller> std::function<std::shared_ptr<QObject>()> viewOf()
{
    return [] {
        std::shared_ptr<Controller> controller(TRViewController::controller<Controller>());
        controller->view();
        return controller;
    };
}

template <typename Controller> std::function<std::shared_ptr<QObject>()> windowOf()
{
    return [] {
        std::shared_ptr<Controller> controller(TRWindowController::controller<Controller>());
        controller->window();
        return controller;
    };
}

const QList<QPair<QString, std::function<std::shared_ptr<QObject>()>>> &owners()
{
    static const QList<QPair<QString, std::function<std::shared_ptr<QObject>()>>> list = {
        {"QMMainWindowController", windowOf<QMMainWindowController>()},
        {"QMIntroModule", viewOf<QMIntroModule>()},
        {"QMPreferencesModule", viewOf<QMPreferencesModule>()},
        {"RHWindowBehaviorPreferencesViewController", viewOf<RHWindowBehaviorPreferencesViewController>()},
        {"QMAboutModule", viewOf<QMAboutModule>()},
        {"TRAboutViewController", viewOf<TRAboutViewController>()},
        {"NBAddExceptionWindowController", windowOf<NBAddExceptionWindowController>()},
    };
    return list;
}

} // namespace

class TestInterfaceFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(recordWarnings); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void everyFileHasARow();
    void loadsWithoutAWiringSlip_data();
    void loadsWithoutAWiringSlip();
};

// A new interface file must get a row below, or its wiring goes unchecked.
void TestInterfaceFiles::everyFileHasARow()
{
    QStringList files =
        QDir(QStringLiteral(":/ui")).entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file.chop(3);
    QStringList rows;
    for (const auto &owner : owners())
        rows << owner.first;
    rows.sort();
    QCOMPARE(files, rows);
}

void TestInterfaceFiles::loadsWithoutAWiringSlip_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < owners().size(); ++i)
        QTest::newRow(qPrintable(owners().at(i).first)) << i;
}

void TestInterfaceFiles::loadsWithoutAWiringSlip()
{
    QFETCH(int, index);
    ShellFixture fixture;
    warnings().clear();
    const std::shared_ptr<QObject> owner = owners().at(index).second();
    QVERIFY(owner);
    if (auto main = std::dynamic_pointer_cast<QMMainWindowController>(owner)) {
        // The main window's pages load as they are selected.
        for (int row = 0; row < main->modules().size(); ++row)
            main->selectModuleAtRow(row);
    }
    QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestInterfaceFiles)
#include "tst_interfacefiles.moc"
