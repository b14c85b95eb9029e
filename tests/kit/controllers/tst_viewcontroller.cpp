// View controllers: the interface-file lookup up the class chain and its cache, the load hook,
// parentWindow's fallbacks and the page answers.
#include <QtTest>

#include "support/kit/KitTestClasses.h"

#include "kit/controllers/TRModuleViewController.h"
#include "kit/controllers/TRNavigationController.h"
#include "kit/controllers/TRViewController.h"

#include <QDialog>
#include <QResource>

// Test controller that turns hook calls into hookLog() entries, so a test can compare their order
// with one list. The titleLabel property gives the label of the interface file a member to land
// in, by name and without a setter.
class BaseVC : public TRViewController {
    Q_OBJECT
    Q_PROPERTY(QLabel *titleLabel MEMBER m_titleLabel)
public:
    void awakeFromNib() override
    {
        // Logged before the base implementation runs, so whatever that call logs in turn comes
        // after "awake".
        hookLog() << QStringLiteral("awake");
        TRViewController::awakeFromNib();
    }
    void tr_viewDidLoad() override
    {
        // The label's text goes into the entry to show whether the outlet was bound by then:
        // "didLoad:Base" when it was, "didLoad:none" when the pointer is still null.
        hookLog() << QStringLiteral("didLoad:") +
                         (m_titleLabel ? m_titleLabel->text() : QStringLiteral("none"));
    }
    // Hosts send these; logged so that a test sees the base class never does.
    void tr_viewWillAppear() override { hookLog() << QStringLiteral("willAppear"); }
    void tr_viewDidAppear() override { hookLog() << QStringLiteral("didAppear"); }
    void tr_viewWillDisappear() override { hookLog() << QStringLiteral("willDisappear"); }
    void tr_viewDidDisappear() override { hookLog() << QStringLiteral("didDisappear"); }
    QLabel *titleLabel() const { return m_titleLabel; }

private:
    QLabel *m_titleLabel = nullptr;
};

// Has no interface file, so the lookup has to go one step up and answer "BaseVC".
class ChildVC : public BaseVC {
    Q_OBJECT
};

// Has a file although its superclass has one too, which shows that the nearest class wins.
class OwnFileVC : public BaseVC {
    Q_OBJECT
};

// Derives from TRViewController directly; under BaseVC it would find that class's file and the
// empty case could not be tested.
class NoFileVC : public TRViewController {
    Q_OBJECT
};

// Its file exists only while the late resource is registered. No other test may look this class up
// with the resource in place, because a cached hit would spoil the first, empty lookup.
class LateVC : public TRViewController {
    Q_OBJECT
};

// Kept apart from LateVC because the cache is static and outlives a test; sharing one class would
// make the results depend on the order of the tests.
class CachedVC : public TRViewController {
    Q_OBJECT
};

class PageVC : public TRModuleViewController {
    Q_OBJECT
};

// Two classes of one name in two namespaces, with different files up their chains.
namespace one {
// The meta-object's class name includes the namespace, so this is cached as "one::Page" and cannot
// collide with "two::Page".
class Page : public BaseVC {
    Q_OBJECT
};
} // namespace one
namespace two {
class Page : public OwnFileVC {
    Q_OBJECT
};
} // namespace two

using Factory = TRViewController *(*)();
// Custom types need this declaration before they can be the type of a test data column and be
// fetched again.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(const QMetaObject *)

class TestViewController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerTestKitClasses(); }
    // Runs before each data row as well as each test, so entries of one row never reach the next.
    void init() { hookLog().clear(); }
    // Runs after a failed test too, so the late file cannot leak into the next one. The result is
    // ignored because in many tests nothing was registered.
    void cleanup() { QResource::unregisterResource(QStringLiteral(KITCORE_LATE_RCC)); }

    void findsTheFileUpTheClassChain_data();
    void findsTheFileUpTheClassChain();
    void searchesAgainWhenNothingWasFound();
    void keepsAnAnswerFoundBefore();
    void loadHookRunsOnceAfterTheFirstAwake();
    void parentWindowLoadsTheViewAndFallsBack();
    void baseAnswersIgnoreStoredValues();
    void pageVisibilityReachesTheNavigationController();
};

void TestViewController::findsTheFileUpTheClassChain_data()
{
    // The class to create is a template argument, so a row carries a function instead of a value.
    // The lambdas name their return type because one returning the derived pointer would not
    // convert to Factory.
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<const QMetaObject *>("expectedClass");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<QString>("expectedTitle");

    QTest::newRow("own file, superclass has one too")
        << Factory([]() -> TRViewController * { return TRViewController::controller<OwnFileVC>(); })
        << &OwnFileVC::staticMetaObject << "OwnFileVC"
        << "Own";
    QTest::newRow("no file, superclass has one")
        << Factory([]() -> TRViewController * { return TRViewController::controller<ChildVC>(); })
        << &ChildVC::staticMetaObject << "BaseVC"
        << "Base";
    QTest::newRow("own file") << Factory([]() -> TRViewController * {
        return TRViewController::controller<BaseVC>();
    }) << &BaseVC::staticMetaObject
                              << "BaseVC"
                              << "Base";
    QTest::newRow("a namespace's class")
        << Factory([]() -> TRViewController * { return TRViewController::controller<one::Page>(); })
        << &one::Page::staticMetaObject << "BaseVC"
        << "Base";
    QTest::newRow("the same name in another namespace")
        << Factory([]() -> TRViewController * { return TRViewController::controller<two::Page>(); })
        << &two::Page::staticMetaObject << "OwnFileVC"
        << "Own";
    QTest::newRow("no file anywhere")
        << Factory([]() -> TRViewController * { return TRViewController::controller<NoFileVC>(); })
        << &NoFileVC::staticMetaObject << ""
        << "";
}

void TestViewController::findsTheFileUpTheClassChain()
{
    QFETCH(Factory, factory);
    QFETCH(const QMetaObject *, expectedClass);
    QFETCH(QString, expectedFile);
    QFETCH(QString, expectedTitle);

    std::unique_ptr<TRViewController> controller(factory());
    QCOMPARE(controller->metaObject(), expectedClass);
    QCOMPARE(controller->nibNameForInstance(), expectedFile);
    // Asking for the file name must not load the view; loading is left to view() below.
    QVERIFY(!controller->isViewLoaded());
    const QString className = QString::fromLatin1(expectedClass->className());
    // The key is the class that was asked for, not the one that had the file: ChildVC is stored as
    // "ChildVC" with the value "BaseVC". A missing key also reads as an empty string, so only
    // contains() tells a miss from a stored empty answer.
    QCOMPARE(TRViewController::xibCache().contains(className), !expectedFile.isEmpty());
    QCOMPARE(TRViewController::xibCache().value(className), expectedFile);

    QWidget *view = controller->view();
    QVERIFY(view);
    if (expectedFile.isEmpty()) {
        // Without a file view() still returns a widget, just one with no children.
        QVERIFY(view->findChildren<QWidget *>().isEmpty());
        QVERIFY(!controller->tr_viewHasLoaded()); // nothing was loaded, so nothing awoke
        return;
    }
    // The instance of the subclass is the owner of the ancestor's file.
    QCOMPARE(view->objectName(), expectedFile);
    // Every row that gets this far uses a class derived from BaseVC; NoFileVC, which is not, has
    // returned above.
    auto base = qobject_cast<BaseVC *>(controller.get());
    QVERIFY(base && base->titleLabel());
    QCOMPARE(base->titleLabel()->text(), expectedTitle);
    QVERIFY(controller->tr_viewHasLoaded());
}

void TestViewController::searchesAgainWhenNothingWasFound()
{
    std::unique_ptr<LateVC> first(TRViewController::controller<LateVC>());
    QCOMPARE(first->nibNameForInstance(), QString());
    // A miss leaves no entry. If it were stored, the second controller below would get the empty
    // answer even with the file present.
    QVERIFY(!TRViewController::xibCache().contains("LateVC"));

    QVERIFY(QResource::registerResource(QStringLiteral(KITCORE_LATE_RCC)));
    std::unique_ptr<LateVC> second(TRViewController::controller<LateVC>());
    QCOMPARE(second->nibNameForInstance(), QStringLiteral("LateVC"));
    QCOMPARE(TRViewController::xibCache().value("LateVC"), QStringLiteral("LateVC"));
}

void TestViewController::keepsAnAnswerFoundBefore()
{
    QVERIFY(QResource::registerResource(QStringLiteral(KITCORE_LATE_RCC)));
    std::unique_ptr<CachedVC> first(TRViewController::controller<CachedVC>());
    QCOMPARE(first->nibNameForInstance(), QStringLiteral("CachedVC"));

    // Without the file, only the cache can still answer.
    QVERIFY(QResource::unregisterResource(QStringLiteral(KITCORE_LATE_RCC)));
    // The static lookup searches afresh and finds nothing, which proves that the answer below
    // comes from the cache.
    QCOMPARE(TRViewController::nibName(CachedVC::staticMetaObject), QString());
    std::unique_ptr<CachedVC> second(TRViewController::controller<CachedVC>());
    // A different instance, so the name cannot have been remembered by the first controller
    // itself.
    QVERIFY(second.get() != first.get());
    QCOMPARE(second->nibNameForInstance(), QStringLiteral("CachedVC"));
}

void TestViewController::loadHookRunsOnceAfterTheFirstAwake()
{
    std::unique_ptr<BaseVC> controller(TRViewController::controller<BaseVC>());
    QVERIFY(hookLog().isEmpty()); // creating loads nothing
    controller->view();
    // Kit objects of the file awake first, then the owner; the outlet is bound by then.
    QCOMPARE(hookLog(), QStringList({"label.awake", "awake", "didLoad:Base"}));
    controller->view();
    // Each further awake adds one "awake" but no second "didLoad": three entries from the load
    // plus two make five.
    controller->awakeFromNib();
    controller->awakeFromNib();
    QCOMPARE(hookLog(), QStringList({"label.awake", "awake", "didLoad:Base", "awake", "awake"}));
    QVERIFY(controller->tr_viewHasLoaded());

    // A host that sends the appearance hook before reading the view gets it before the load.
    hookLog().clear();
    std::unique_ptr<BaseVC> page(TRViewController::controller<BaseVC>());
    page->tr_viewWillAppear();
    page->view();
    QCOMPARE(hookLog(), QStringList({"willAppear", "label.awake", "awake", "didLoad:Base"}));
}

void TestViewController::parentWindowLoadsTheViewAndFallsBack()
{
    // The application's main window, with a sheet up that has the keyboard.
    QWidget main;
    main.resize(300, 200);
    main.show();
    // The main window has to be active before the sheet opens, so that the later change of active
    // window is really the sheet's doing.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto *sheet = new QDialog(&main);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    sheet->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), sheet);

    // A view in no window: the main window, not the sheet.
    std::unique_ptr<BaseVC> controller(TRViewController::controller<BaseVC>());
    // The call itself loads the view, as the next two checks show.
    QCOMPARE(controller->parentWindow(), &main);
    QVERIFY(controller->isViewLoaded());
    QCOMPARE(hookLog().last(), QStringLiteral("didLoad:Base"));

    // A view shown as a window of its own is its own window, also once the sheet has the
    // keyboard again.
    controller->view()->show();
    // With the sheet active again, an answer taken from the active window would differ from the
    // view's own window.
    sheet->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), sheet);
    QCOMPARE(controller->parentWindow(), controller->view());
    controller->view()->hide();
    // Hiding does not bring the main window back as the answer, so the fallback does not depend on
    // the view being visible at the moment.
    QCOMPARE(controller->parentWindow(), controller->view());

    QWidget host;
    controller->view()->setParent(&host);
    QCOMPARE(controller->parentWindow(), &host);

    QWidget assigned;
    // The view still sits in host, so this shows that an assigned window takes precedence over the
    // one the view is in.
    controller->setParentWindow(&assigned);
    QCOMPARE(controller->parentWindow(), &assigned);
    // host is declared after the controller and so destroyed before it, and a widget deletes its
    // children. Taking the view out first keeps it alive until the controller goes.
    controller->view()->setParent(nullptr);
}

void TestViewController::baseAnswersIgnoreStoredValues()
{
    std::unique_ptr<PageVC> page(TRViewController::controller<PageVC>());
    page->setViewMinSize(QSizeF(300, 200));
    // The setter has no effect on the answer: 300 by 200 goes in and 0 by 0 comes out. The titles
    // further down do come back as they were set.
    QCOMPARE(page->viewMinSize(), QSizeF(0, 0));
    page->setModuleIsResizable(false);
    QVERIFY(page->moduleIsResizable());
    page->setModuleTitle("Welcome");
    page->setModuleWindowTitle("Umbrato");
    QCOMPARE(page->moduleTitle(), QStringLiteral("Welcome"));
    QCOMPARE(page->moduleWindowTitle(), QStringLiteral("Umbrato"));
}

void TestViewController::pageVisibilityReachesTheNavigationController()
{
    PageVC page;
    page.setModuleIsVisible(true); // no navigation controller: only the flag
    QVERIFY(page.moduleIsVisible());

    // The flag goes through the navigation controller to the controllers on its stack.
    TRNavigationController navigation;
    TRViewController stacked;
    navigation.setViewControllerStack({&stacked});
    page.setNavigationController(&navigation);
    QCOMPARE(page.navigationController(), &navigation);
    // Both levels must agree, so a flag that stops at the navigation controller fails the check.
    const auto expect = [&](bool visible) {
        return navigation.isVisible() == visible && stacked.tr_isVisible() == visible;
    };
    page.setModuleIsVisible(false);
    QVERIFY(expect(false));
    // Puts the navigation controller out of step with the page on purpose; otherwise the check
    // after the awake would pass even if nothing was handed down.
    navigation.setIsVisible(true);
    page.awakeFromNib(); // every awake step hands the flag down again
    QVERIFY(expect(false));
    page.setModuleIsVisible(true);
    QVERIFY(expect(true));
    // The same with the values swapped, so the awake is seen to pass on the page's flag and not
    // simply to hide everything.
    navigation.setIsVisible(false);
    page.awakeFromNib();
    QVERIFY(expect(true));
}

// Makes a QApplication before the tests run, which the widgets created here need.
QTEST_MAIN(TestViewController)
#include "tst_viewcontroller.moc"
