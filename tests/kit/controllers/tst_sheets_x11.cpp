// Window-modal sheets on a real X server with a real window manager (Xvfb and openbox): which
// window is active and has the keyboard, whether the parent takes clicks, where the sheet stands,
// how often the did-end callback comes, and that the parent gets the keyboard back when the sheet
// ends, also when it stays out of the taskbar and another program's window is there to take it.
//
// A QApplication connects to one display for the whole of its life, so main() starts the private
// X session first, points DISPLAY and the xcb platform at it, and only then makes the application;
// the session outlives it. Every test opens its own windows and closes them before it returns, so
// none depends on what another left behind.
#include <QtTest>

#include "support/kit/KitTestClasses.h"
#include "support/kit/TestWindowControllers.h"

#include "kit/controllers/Sheets.h"
#include "kit/controllers/TRWindowController.h"

#include "platform/x11/X11ProcessType.h"
#include "support/SessionTestMain.h"
#include "support/XProbe.h"
#include "support/XvfbSession.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>

#include <memory>

namespace {

quint32 xid(QWidget *window)
{
    return quint32(window->winId());
}

// Counts the events of one type that reach any widget of one window, whoever is the receiver.
class WindowEventCounter : public QObject {
public:
    WindowEventCounter(QWidget *window, QEvent::Type type) : m_window(window), m_type(type)
    {
        qApp->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
    QEvent::Type m_type;
};

// A parent window (the test window controller's) with a button low down that counts its presses,
// and a sheet controller of the kind a row names. The test shows the parent.
struct Scene {
    explicit Scene(const QString &sheetKind)
    {
        parent = parentController->window();
        parent->setGeometry(300, 200, 400, 300);
        button = new QPushButton(QStringLiteral("Press"), parent);
        parent->layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++presses; });
        if (sheetKind == QLatin1String("dialog"))
            sheetController.reset(TRWindowController::controller<TestSheetController>());
        else
            sheetController.reset(TRWindowController::controller<TestPanelController>());
    }

    std::unique_ptr<TestWindowController> parentController{
        TRWindowController::controller<TestWindowController>()};
    std::unique_ptr<LoggingWindowController> sheetController;
    QWidget *parent = nullptr;
    QPushButton *button = nullptr;
    int presses = 0;
};

void addSheetKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("dialog") << QStringLiteral("dialog");      // QDialog::open
    QTest::newRow("plain window") << QStringLiteral("panel"); // made a window-modal dialog window
}

} // namespace

class TestSheetsX11 : public QObject {
    Q_OBJECT
public:
    explicit TestSheetsX11(XvfbSession &x) : m_x(x), m_probe(x.display()) {}

private slots:
    void initTestCase();
    void init() { hookLog().clear(); }
    void sheetIsActiveHasTheKeyboardAndStandsAttached_data() { addSheetKinds(); }
    void sheetIsActiveHasTheKeyboardAndStandsAttached();
    void parentTakesNoClicksWhileTheSheetIsUp_data() { addSheetKinds(); }
    void parentTakesNoClicksWhileTheSheetIsUp();
    void didEndComesOnce_data();
    void didEndComesOnce();
    void sheetOffersNoMinimizeOfItsOwn_data() { addSheetKinds(); }
    void sheetOffersNoMinimizeOfItsOwn();
    void tallSheetStaysWithinItsParent_data() { addSheetKinds(); }
    void tallSheetStaysWithinItsParent();

private:
    // Shows the scene's parent in or out of the taskbar, after another program's window was the
    // active one, and waits until the parent is active.
    bool showActive(Scene &scene, bool inTaskbar = true);
    bool click(QWidget *widget);
    bool key(const QString &name)
    {
        return m_x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
    }

    XvfbSession &m_x;
    XProbe m_probe;
    platform::x11::X11ProcessType m_processType;
    XvfbSession::Client *m_other = nullptr;
};

void TestSheetsX11::initTestCase()
{
    QVERIFY(m_probe.isConnected());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    registerTestKitClasses();
    // Another program, away from the scenes, whose window the window manager can give the
    // keyboard to when ours lets it go.
    m_other = m_x.startClient();
    QVERIFY(m_other);
    QVERIFY(m_other->open(QStringLiteral("other"), QStringLiteral("title=Other x=1200 y=600 w=300 h=200")));
}

bool TestSheetsX11::showActive(Scene &scene, bool inTaskbar)
{
    if (m_other->command(QStringLiteral("activate other")) != QLatin1String("ok"))
        return false;
    // The state goes on the parent's window before it is first mapped.
    m_processType.transformProcessType(inTaskbar ? platform::ProcessType::ForegroundApplication
                                                 : platform::ProcessType::UIElementApplication);
    scene.parent->show();
    scene.parent->activateWindow();
    if (!QTest::qWaitForWindowActive(scene.parent))
        return false;
    return QTest::qWaitFor([&] { return m_probe.activeWindow() == xid(scene.parent); });
}

// A real click (XTest through xdotool) in the middle of `widget`, where the screen has it. The
// server takes the move and the click in the order they are sent, so nothing waits between them
// (xdotool's --sync would wait for a move that never comes when the pointer is there already).
bool TestSheetsX11::click(QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return m_x.run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

void TestSheetsX11::sheetIsActiveHasTheKeyboardAndStandsAttached()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene));

    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QVERIFY(sheet);
    QTRY_COMPARE(QApplication::activeWindow(), sheet);
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    QTRY_COMPARE(m_probe.inputFocus(), xid(sheet));
    if (kind == QLatin1String("dialog"))
        QCOMPARE(QApplication::focusWidget(), sheet->findChild<QPushButton *>(QStringLiteral("doneButton")));

    // Attached: transient for the parent, at the parent's top, centred across it, as the server
    // has the two windows (not as Qt believes they are).
    QCOMPARE(m_probe.transientFor(xid(sheet)), xid(scene.parent));
    const QRect parentRect = m_probe.rootGeometry(xid(scene.parent));
    QTRY_COMPARE(m_probe.rootGeometry(xid(sheet)),
                 QRect(parentRect.x() + (parentRect.width() - sheet->width()) / 2, parentRect.y(),
                       sheet->width(), sheet->height()));

    // Typing goes to the sheet, not to the parent behind it.
    WindowEventCounter sheetKeys(sheet, QEvent::KeyPress);
    WindowEventCounter parentKeys(scene.parent, QEvent::KeyPress);
    QVERIFY(key(QStringLiteral("x")));
    QTRY_VERIFY(sheetKeys.count > 0); // the button and then the dialog see the one key
    QCOMPARE(parentKeys.count, 0);

    // Once it ends, the parent is the active window again.
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
    QTRY_COMPARE(QApplication::activeWindow(), scene.parent);
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
}

void TestSheetsX11::parentTakesNoClicksWhileTheSheetIsUp()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene));
    QVERIFY(click(scene.button));
    QTRY_COMPARE(scene.presses, 1); // a real click does reach the parent

    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    QVERIFY(!sheet->geometry().intersects(QRect(scene.button->mapToGlobal(QPoint()), scene.button->size())));

    // The click on the sheet comes after the one on the parent's button, so once the sheet has
    // its click the parent has had every chance to take its own.
    WindowEventCounter sheetReleases(sheet, QEvent::MouseButtonRelease);
    QVERIFY(click(scene.button));
    QVERIFY(click(sheet));
    QTRY_COMPARE(sheetReleases.count, 1);
    QCOMPARE(scene.presses, 1);
    QVERIFY(sheet->isVisible());
    QCOMPARE(m_probe.activeWindow(), xid(sheet)); // the window manager kept the sheet in front

    scene.sheetController->closeSheet();
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
    QVERIFY(click(scene.button));
    QTRY_COMPARE(scene.presses, 2);
}

enum class Ending { CloseSheet, EndSheet, Escape, WindowManager };
Q_DECLARE_METATYPE(Ending)

void TestSheetsX11::didEndComesOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<qint64>("returnCode");
    QTest::addColumn<bool>("inTaskbar");
    // openbox hands the keyboard of a window that leaves to the window before it, but never to
    // a normal window that skips the taskbar: the other program's window would get it.
    for (const bool inTaskbar : {true, false}) {
        const char *where = inTaskbar ? "in the taskbar" : "out of the taskbar";
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, parent %s", name, where);
        };
        row("dialog, closeSheet") << "dialog" << Ending::CloseSheet << qint64(0) << inTaskbar;
        row("dialog, endSheet with a code") << "dialog" << Ending::EndSheet << qint64(7) << inTaskbar;
        row("dialog, Escape") << "dialog" << Ending::Escape << qint64(0) << inTaskbar;
        row("dialog, closed by the window manager")
            << "dialog" << Ending::WindowManager << qint64(0) << inTaskbar;
        row("plain window, closeSheet") << "panel" << Ending::CloseSheet << qint64(0) << inTaskbar;
        row("plain window, closed by the window manager")
            << "panel" << Ending::WindowManager << qint64(0) << inTaskbar;
    }
}

void TestSheetsX11::didEndComesOnce()
{
    QFETCH(QString, kind);
    QFETCH(Ending, ending);
    QFETCH(qint64, returnCode);
    QFETCH(bool, inTaskbar);
    Scene scene(kind);
    QVERIFY(showActive(scene, inTaskbar));
    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    hookLog().clear();

    switch (ending) {
    case Ending::CloseSheet:
        scene.sheetController->closeSheet();
        break;
    case Ending::EndSheet:
        kit::endSheet(sheet, returnCode);
        break;
    case Ending::Escape:
        QVERIFY(key(QStringLiteral("Escape")));
        break;
    case Ending::WindowManager:
        m_probe.requestClose(xid(sheet));
        break;
    }
    // The parent is active again, with the keyboard, only after the sheet left the screen, so
    // anything the ending still had to deliver has come by then.
    QTRY_COMPARE(m_probe.activeWindow(), xid(scene.parent));
    QTRY_COMPARE(m_probe.inputFocus(), xid(scene.parent));
    QTRY_COMPARE(QApplication::activeWindow(), scene.parent);
    QVERIFY(!m_probe.isViewable(xid(sheet)));
    QCOMPARE(hookLog().filter(QStringLiteral("didEnd")),
             QStringList({QStringLiteral("didEnd:%1").arg(returnCode)}));
    QVERIFY(!kit::isSheet(sheet));
    QCOMPARE(kit::attachedSheet(scene.parent), nullptr);
}

void TestSheetsX11::sheetOffersNoMinimizeOfItsOwn()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    QVERIFY(showActive(scene, false));
    scene.sheetController->beginSheetInWindow(scene.parent);
    QWidget *sheet = scene.sheetController->window();
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));
    // Minimizing a sheet would take its parent along. The sheet asks for neither minimize nor
    // maximize, only for its close, as the server has its hints. (openbox offers minimize for
    // every dialog whatever it asks; showing the parent again brings both back.)
    const quint32 functions = m_probe.motifFunctions(xid(sheet));
    QVERIFY2(!(functions &
               (XProbe::kMotifFunctionAll | XProbe::kMotifFunctionMinimize | XProbe::kMotifFunctionMaximize)),
             qPrintable(QString::number(functions, 16)));
    QVERIFY(m_probe.motifFunctions(xid(scene.parent)) &
            (XProbe::kMotifFunctionAll | XProbe::kMotifFunctionMinimize));
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
}

void TestSheetsX11::tallSheetStaysWithinItsParent()
{
    QFETCH(QString, kind);
    Scene scene(kind);
    scene.parent->setGeometry(300, 300, 400, 160);
    QVERIFY(showActive(scene));
    QWidget *sheet = scene.sheetController->window();
    sheet->resize(220, 400); // taller than the parent
    scene.sheetController->beginSheetInWindow(scene.parent);
    QTRY_COMPARE(m_probe.activeWindow(), xid(sheet));

    // As the server has them: the sheet's frame, its title bar included, within the parent's
    // frame from top to bottom, and centred across it.
    const QRect parentFrame = m_probe.frameGeometry(xid(scene.parent));
    QTRY_VERIFY(m_probe.frameGeometry(xid(sheet)).height() <= parentFrame.height());
    const QRect sheetFrame = m_probe.frameGeometry(xid(sheet));
    QVERIFY2(sheetFrame.top() >= parentFrame.top() && sheetFrame.bottom() <= parentFrame.bottom(),
             qPrintable(QStringLiteral("sheet %1,%2 %3x%4 in parent %5,%6 %7x%8")
                            .arg(sheetFrame.x())
                            .arg(sheetFrame.y())
                            .arg(sheetFrame.width())
                            .arg(sheetFrame.height())
                            .arg(parentFrame.x())
                            .arg(parentFrame.y())
                            .arg(parentFrame.width())
                            .arg(parentFrame.height())));
    QVERIFY(qAbs(sheetFrame.center().x() - parentFrame.center().x()) <= 1);
    scene.sheetController->closeSheet();
    QTRY_VERIFY(!m_probe.isViewable(xid(sheet)));
}

int main(int argc, char **argv)
{
    return runTestInSession<TestSheetsX11>(argc, argv);
}

#include "tst_sheets_x11.moc"
