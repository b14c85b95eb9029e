// TRYosemiteWindow on both paths (the desktop's answer flipped through platform::Capabilities):
// where the content goes, what contentView answers, the standard buttons' order, the title label.
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "kit/controllers/KitRegistry.h"
#include "kit/windows/TRYosemiteWindow.h"
#include "kit/windows/WindowHelpers.h"
#include "platform/Capabilities.h"

namespace {
// All but the title test build TRYosemiteWindow by class name, run awakeFromNib() by hand and
// compare the resulting widget tree with the expected one. A FullSizeContentView object picks the
// path by setting capabilities shared by the whole process, so it is made before the window and
// outlives it. loadWindow() returns a 400 by 300 window not yet arranged, and awakeFromNib() then
// puts content and buttons in place. Stacking is read from the order of the child widgets.
struct FullSizeContentView {
    explicit FullSizeContentView(bool supported)
    {
        platform::Capabilities capabilities;
        capabilities.fullSizeContentView = supported;
        platform::Capabilities::setCurrent(capabilities);
    }
    // A failed check returns from the test at once, so the reset sits in the destructor: the next
    // test then doesn't inherit the changed answer.
    ~FullSizeContentView() { platform::Capabilities::reset(); }
};

// As the interface-file loader builds it: by class name, children named after the outlets.
std::unique_ptr<TRYosemiteWindow> loadWindow(bool withContent = true)
{
    std::unique_ptr<TRYosemiteWindow> window(
        qobject_cast<TRYosemiteWindow *>(kit::createRegisteredWidget("TRYosemiteWindow", nullptr)));
    window->resize(400, 300);
    if (withContent) {
        auto *content = new QWidget(window.get());
        content->setObjectName("actualContentView");
        // Starts well short of the window's 400 by 300, so a content that fills the window after
        // awakeFromNib() was moved there by it.
        content->setGeometry(10, 10, 50, 50);
        (new QLabel(content))->setObjectName("actualTitleLabel");
    }
    return window;
}

// Qt keeps sibling widgets in stacking order, bottom first, and raise() moves a widget to the end
// of the list. The last entry is therefore the topmost child.
QList<QWidget *> widgetChildren(QWidget *parent)
{
    return parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}
} // namespace

class TestYosemiteWindow : public QObject {
    Q_OBJECT
private slots:
    void x11KeepsTheWindowManagersTitleBar();
    void arrangesContent_data();
    void arrangesContent();
    void standardButtonsGoAboveTheContent_data();
    void standardButtonsGoAboveTheContent();
    void titleReachesTheLabelOnceConnected();
    void withoutActualContentView();
};

void TestYosemiteWindow::x11KeepsTheWindowManagersTitleBar()
{
    platform::Capabilities::reset();
    auto window = loadWindow();
    QVERIFY(!window->supportsFullsizeContentView());
    window->awakeFromNib();
    QCOMPARE(window->contentView(), window->actualContentView());
    QCOMPARE(window->titleVisibility(), 0);
    QVERIFY(!window->titlebarAppearsTransparent());
    // That the window manager's title bar is there is seen under openbox, in tst_windows_x11.
}

void TestYosemiteWindow::arrangesContent_data()
{
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("full-size content view") << true;
    QTest::newRow("older path") << false;
}

void TestYosemiteWindow::arrangesContent()
{
    QFETCH(bool, fullSize);
    const FullSizeContentView capability(fullSize);
    auto window = loadWindow();
    window->awakeFromNib();
    QWidget *content = window->actualContentView();
    QVERIFY(content);
    QVERIFY(window->actualTitleLabel());

    // With the full-size view the content sits one level deeper, inside baseContentView(), and
    // contentView() answers that base. On the older path the content is the window's own child and
    // is itself the answer.
    QWidget *superview = fullSize ? window->baseContentView() : window.get();
    QCOMPARE(content->parentWidget(), superview);
    QCOMPARE(widgetChildren(superview).last(), content); // above all others
    QCOMPARE(content->geometry(), QRect(0, 0, 400, 300));
    QCOMPARE(window->contentView(), fullSize ? window->baseContentView() : content);
    QCOMPARE(bool(kit::styleMask(window.get()) & kit::WindowStyleMaskFullSizeContentView), fullSize);
    QCOMPARE(window->titleVisibility(), fullSize ? TRYosemiteWindow::kTitleHidden : 0);
    QCOMPARE(window->titlebarAppearsTransparent(), fullSize);
    QCOMPARE(content->property("tr.autoresizingMask").toInt(), 18);
    // The height comes back 37 less than the content widget's own: 300 - 37 = 263, on both paths.
    QCOMPARE(tr_contentSize(window.get()), QSizeF(400, 263));

    window->resize(520, 330); // hidden: the content follows when the window shows
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(content->size(), QSize(520, 330));
    // Setting takes nothing off: 450 by 280 is asked for and the content widget gets exactly that.
    tr_setContentSize_animated(window.get(), QSizeF(450, 280), false);
    QCOMPARE(content->size(), QSize(450, 280));
}

void TestYosemiteWindow::standardButtonsGoAboveTheContent_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("expectedAboveContent");
    // The expected names run from bottom to top, so button 0 ends topmost although it was
    // registered first.
    QTest::newRow("all four") << QList<int>{0, 1, 2, 7} << QStringList{"7", "2", "1", "0"};
    QTest::newRow("close and zoom only") << QList<int>{0, 2} << QStringList{"2", "0"};
    QTest::newRow("none") << QList<int>{} << QStringList{};
}

void TestYosemiteWindow::standardButtonsGoAboveTheContent()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, expectedAboveContent);
    const FullSizeContentView capability(false);
    auto window = loadWindow();
    // The buttons start inside this separate widget, so finding them among the window's children
    // shows they were moved. It has no object name and was added after the content; left above it,
    // it would put an empty string in the list and fail even the "none" row.
    auto *titleBar = new QWidget(window.get());
    for (int kind : kinds) {
        auto *button = new QPushButton(titleBar);
        button->setObjectName(QString::number(kind));
        window->setStandardWindowButton(TRYosemiteWindow::StandardWindowButton(kind), button);
    }
    window->awakeFromNib();

    QStringList above;
    bool seenContent = false;
    for (QWidget *child : widgetChildren(window.get())) {
        if (seenContent)
            above << child->objectName();
        // Updated after the name is collected, so the content itself stays out of the list.
        seenContent = seenContent || child == window->actualContentView();
    }
    QVERIFY(seenContent);
    QCOMPARE(above, expectedAboveContent);
}

void TestYosemiteWindow::titleReachesTheLabelOnceConnected()
{
    TRYosemiteWindow window;
    auto *label = new QLabel(&window);
    window.setTitle("Before");
    window.setActualTitleLabel(label);
    // Connecting a label copies nothing by itself; the text arrives with the next title that is
    // set.
    QCOMPARE(label->text(), QString());
    window.setTitle("Before"); // the title it has: set again, copied all the same
    QCOMPARE(label->text(), QString("Before"));
    window.setTitle("Umbrato");
    QCOMPARE(window.windowTitle(), QString("Umbrato"));
    QCOMPARE(label->text(), QString("Umbrato"));
    // Qt's own setter reaches the label too, so the copy doesn't depend on setTitle().
    window.setWindowTitle("Preferences");
    QCOMPARE(label->text(), QString("Preferences"));
}

void TestYosemiteWindow::withoutActualContentView()
{
    for (bool fullSize : {true, false}) {
        const FullSizeContentView capability(fullSize);
        auto window = loadWindow(false);
        window->awakeFromNib();
        QVERIFY(!window->actualContentView());
        QCOMPARE(kit::styleMask(window.get()) & kit::WindowStyleMaskFullSizeContentView, quint64(0));
        // The same 37 comes off here. The full-size path still measures 300 - 37 = 263, while the
        // older path has no content to measure and starts from zero: 0 - 37 = -37.
        QCOMPARE(tr_contentSize(window.get()), fullSize ? QSizeF(400, 263) : QSizeF(0, -37));
    }
}

QTEST_MAIN(TestYosemiteWindow)
#include "tst_yosemitewindow.moc"
