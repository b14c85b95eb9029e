// Windows under a real window manager (Xvfb and openbox): an animated fit of a window whose size
// was just fixed ends with its content at the wanted size, without jumps, while openbox takes
// the bottom handle off its frame; a TRYosemiteWindow keeps the window manager's title bar with
// its content filling the window.
//
// A QApplication connects to one display for its whole life, so main() starts the private X
// session first and points the application at it; the session outlives it.
#include <QtTest>

#include "kit/controllers/KitRegistry.h"
#include "kit/windows/TRYosemiteWindow.h"
#include "kit/windows/WindowHelpers.h"

#include "support/XvfbSession.h"

#include <QApplication>
#include <QLabel>
#include <QVariantAnimation>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The size of a window's own area as the X server has it, asked on the test's own connection.
class ServerSizes {
public:
    explicit ServerSizes(const QString &display)
        : m_c(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
    }
    ~ServerSizes() { xcb_disconnect(m_c); }
    ServerSizes(const ServerSizes &) = delete;
    ServerSizes &operator=(const ServerSizes &) = delete;

    QSize of(const QWidget *window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, xcb_window_t(window->winId())), nullptr),
            &std::free);
        return reply ? QSize(reply->width, reply->height) : QSize();
    }

private:
    xcb_connection_t *m_c;
};

bool frameAnimationRunning(const QWidget *window)
{
    return window->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

} // namespace

class TestWindowsX11 : public QObject {
    Q_OBJECT
public:
    explicit TestWindowsX11(XvfbSession &x) : m_x(x), m_sizes(x.display()) {}

private slots:
    void animatedFitEndsAtTheWantedSize_data();
    void animatedFitEndsAtTheWantedSize();
    void yosemiteWindowKeepsTheWindowManagersTitleBar();

private:
    // Shows the window and waits until openbox has framed it.
    bool showDecorated(QWidget *window);

    XvfbSession &m_x;
    ServerSizes m_sizes;
};

bool TestWindowsX11::showDecorated(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // The frame's extents reach Qt after the window is mapped.
    return QTest::qWaitFor([window] { return window->frameGeometry().top() < window->geometry().top(); });
}

void TestWindowsX11::animatedFitEndsAtTheWantedSize_data()
{
    QTest::addColumn<QString>("fixed"); // when the window's size is fixed with tr_setResizable(NO)
    QTest::addColumn<bool>("original"); // tr_originalSetContentSize rather than tr_setContentSize
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("wanted");
    // As the main window does when a page is shown: fixed, then fitted to the page, animated.
    QTest::newRow("fixed just before, grows") << "just before" << false << QSize(360, 200) << QSize(360, 240);
    QTest::newRow("fixed just before, shrinks")
        << "just before" << false << QSize(360, 300) << QSize(360, 240);
    QTest::newRow("fixed just before, the platform's own duration")
        << "just before" << true << QSize(360, 200) << QSize(420, 240);
    QTest::newRow("fixed before it was shown")
        << "before showing" << false << QSize(360, 200) << QSize(360, 240);
    QTest::newRow("resizable") << "never" << false << QSize(360, 200) << QSize(360, 240);
}

void TestWindowsX11::animatedFitEndsAtTheWantedSize()
{
    QFETCH(QString, fixed);
    QFETCH(bool, original);
    QFETCH(QSize, from);
    QFETCH(QSize, wanted);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fit"));
    window.setGeometry(QRect(QPoint(300, 200), from));
    if (fixed == "before showing")
        tr_setResizable(&window, false);
    QVERIFY(showDecorated(&window));
    QCOMPARE(m_sizes.of(&window), from);
    const int top = window.geometry().top();
    const int centre = window.geometry().center().x();

    if (fixed == "just before")
        tr_setResizable(&window, false);
    if (original)
        tr_originalSetContentSize_animated(&window, QSizeF(wanted), true);
    else
        tr_setContentSize_animated(&window, QSizeF(wanted), true);
    // The sizes the server has at each step of the animation (each a round trip behind Qt's
    // requests at most), while openbox reframes the window.
    auto *animation = window.findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(animation);
    QList<QSize> onTheWay;
    connect(animation, &QVariantAnimation::valueChanged, this, [&] { onTheWay << m_sizes.of(&window); });
    QTRY_VERIFY(!frameAnimationRunning(&window));
    // Whatever openbox did to the frame meanwhile, the content ends at the wanted size, with
    // its top edge and horizontal centre where they were.
    m_x.sync();
    QTRY_COMPARE(m_sizes.of(&window), wanted);
    QTRY_COMPARE(window.size(), wanted);
    QCOMPARE(window.geometry().top(), top);
    QVERIFY2(qAbs(window.geometry().center().x() - centre) <= 1,
             qPrintable(QString::number(window.geometry().center().x())));
    QCOMPARE(bool(kit::styleMask(&window) & kit::WindowStyleMaskResizable), fixed == "never");

    // On the way it only ever moved towards the wanted size: no jump back.
    QVERIFY(onTheWay.size() >= 3);
    QSize last = from;
    for (const QSize &step : std::as_const(onTheWay)) {
        const auto between = [](int value, int a, int b) {
            return value >= qMin(a, b) && value <= qMax(a, b);
        };
        QVERIFY2(between(step.height(), last.height(), wanted.height()) &&
                     between(step.width(), last.width(), wanted.width()),
                 qPrintable(QStringLiteral("%1 x %2 after %3 x %4")
                                .arg(step.width())
                                .arg(step.height())
                                .arg(last.width())
                                .arg(last.height())));
        last = step;
    }
}

void TestWindowsX11::yosemiteWindowKeepsTheWindowManagersTitleBar()
{
    // As the interface-file loader builds it, on this desktop's own answers.
    std::unique_ptr<TRYosemiteWindow> window(qobject_cast<TRYosemiteWindow *>(
        kit::createRegisteredWidget(QStringLiteral("TRYosemiteWindow"), nullptr)));
    QVERIFY(window);
    window->setGeometry(300, 200, 400, 300);
    auto *content = new QWidget(window.get());
    content->setObjectName(QStringLiteral("actualContentView"));
    auto *title = new QLabel(content);
    title->setObjectName(QStringLiteral("actualTitleLabel"));
    window->awakeFromNib();
    window->setTitle(QStringLiteral("Umbrato"));
    QVERIFY(!window->supportsFullsizeContentView());

    // openbox frames it with a title bar above the content, which fills the window.
    QVERIFY(showDecorated(window.get()));
    QVERIFY2(window->geometry().top() - window->frameGeometry().top() >= 10,
             qPrintable(QStringLiteral("title bar %1 high")
                            .arg(window->geometry().top() - window->frameGeometry().top())));
    QCOMPARE(m_sizes.of(window.get()), QSize(400, 300));
    QCOMPARE(window->contentView(), content);
    QCOMPARE(content->geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(title->text(), QStringLiteral("Umbrato"));
    tr_setContentSize_animated(window.get(), QSizeF(440, 320), false);
    QTRY_COMPARE(m_sizes.of(window.get()), QSize(440, 320));
    QTRY_COMPARE(content->size(), QSize(440, 320));
}

int main(int argc, char **argv)
{
    XvfbSession x;
    if (!x.isRunning()) {
        qCritical("no private X session: %s", qPrintable(x.errorString()));
        return 1;
    }
    x.useInThisProcess();
    int code = 0;
    {
        QApplication app(argc, argv);
        TestWindowsX11 test(x);
        code = QTest::qExec(&test, argc, argv);
    }
    return code;
}

#include "tst_windows_x11.moc"
