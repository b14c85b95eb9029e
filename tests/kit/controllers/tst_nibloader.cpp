// The interface-file loader: kit classes from the registry, outlets by objectName and by the
// "outlets" property, actions to a named target or along the responder chain, the awake order.
#include <QtTest>

#include "support/kit/KitTestClasses.h"

#include "kit/controllers/NibLoader.h"
#include "kit/controllers/ResponderChain.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

// The owner that a file is loaded for. The loader fills the members through the properties below,
// whose names match objects in the file and whose types decide what they accept.
class FileOwner : public QObject, public kit::NibAwaking {
    Q_OBJECT
    Q_PROPERTY(QLabel *titleLabel MEMBER m_titleLabel)
    Q_PROPERTY(TestKitLabel *kitLabel MEMBER m_kitLabel)
    Q_PROPERTY(QPushButton *addButton MEMBER m_addButton)
    Q_PROPERTY(QLineEdit *buddyLabel MEMBER m_buddyLabel) // the file's buddyLabel is a QLabel
public:
    // Writes to the log shared with the kit's test classes, so the order between the file's
    // objects and the owner can be compared.
    void awakeFromNib() override { hookLog() << QStringLiteral("owner.awake"); }

    // All outlets start as null, so a pointer that is still null after loading was not bound.
    QLabel *m_titleLabel = nullptr;
    TestKitLabel *m_kitLabel = nullptr;
    QPushButton *m_addButton = nullptr;
    QLineEdit *m_buddyLabel = nullptr;
    QStringList received;
    QList<QObject *> senders;

public slots:
    // Action methods have to be slots, or otherwise known to the meta-object, to be called by
    // name.
    void add(QObject *sender) { note("add", sender); }
    // Takes a QAction, so a button could not send this action.
    void refresh(QAction *sender) { note("refresh", sender); }
    // The method for the selector "setEnabled:silently:": two keywords in the name, but still the
    // sender as the one argument.
    void setEnabled_silently(QObject *sender) { note("setEnabled_silently", sender); }

private:
    // Appends to both lists together, so entries with the same index belong to the same call.
    void note(const char *action, QObject *sender)
    {
        received << QString::fromLatin1(action);
        senders << sender;
    }
};

// A view's controller on the responder chain; answers remove: only from push buttons.
class Responder : public QObject {
    Q_OBJECT
public:
    QStringList received;
public slots:
    void remove(QPushButton *sender) { received << "remove:" + sender->objectName(); }
};

// The application delegate, which is asked last, after the widgets and their controllers.
class Delegate : public QObject {
    Q_OBJECT
public:
    QStringList received;
public slots:
    void terminate(QObject *sender) { received << "terminate:" + sender->objectName(); }
};

class TestNibLoader : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests: the loader gets the kit classes from the registry, so they have
    // to be in it before the first file is loaded.
    void initTestCase() { registerTestKitClasses(); }
    // The log and the delegate are shared by the whole program. A delegate set by one test is a
    // local object there and must not be left for the next test.
    void init()
    {
        hookLog().clear();
        kit::setApplicationDelegate(nullptr);
    }

    void bindsOutletsBeforeTheAwakeSteps();
    void actionsReachTheNamedTarget_data();
    void actionsReachTheNamedTarget();
    void actionsWithoutTargetWalkTheResponderChain();
    void actionMethodMustTakeTheSender();
    void actionsTheirTargetLacksAreReported();
    void selectorsBecomeMethodNames_data();
    void selectorsBecomeMethodNames();
    void missingFileLoadsNothing();
    void anAwakeStepMayDeleteALaterObject();

private:
    struct Loaded {
        std::unique_ptr<QWidget> root;
        FileOwner *owner = nullptr;
    };
};

void TestNibLoader::bindsOutletsBeforeTheAwakeSteps()
{
    FileOwner owner;
    // The file's QLabel does not fit the QLineEdit property. The warning comes while loading, so
    // it has to be announced first.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outlet buddyLabel of .* does not take"));
    // The caller owns the returned root, and with it the widgets that the outlets point to.
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("BaseVC", &owner));
    QVERIFY(root);

    QVERIFY(owner.m_titleLabel);
    QCOMPARE(owner.m_titleLabel->text(), QStringLiteral("Base"));
    QVERIFY(owner.m_addButton);
    QCOMPARE(owner.m_buddyLabel, nullptr); // wrong class: left alone

    // The kit class came from the registry, with outlets of its own.
    TestKitLabel *kitLabel = owner.m_kitLabel;
    QVERIFY(kitLabel);
    QCOMPARE(kitLabel->text(), QStringLiteral("Kit"));
    QCOMPARE(kitLabel->buddy(), root->findChild<QLabel *>("buddyLabel"));
    // The delegate of the label is the owner, which is not part of the widget tree.
    QCOMPARE(kitLabel->delegate(), &owner);
    QCOMPARE(kitLabel->partner(), root->findChild<QLineEdit *>("nameField"));

    QCOMPARE(kitLabel->awakeCount, 1);
    // Recorded during the label's awake step: its outlets were set by then, not just by the end of
    // the load.
    QVERIFY(kitLabel->buddyAtAwake);
    // The objects of the file wake before the owner, so the owner can count on them being ready.
    QCOMPARE(hookLog(), QStringList({"label.awake", "owner.awake"}));
}

void TestNibLoader::actionsReachTheNamedTarget_data()
{
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("receiverName");
    QTest::addColumn<QString>("action");

    QTest::newRow("button to owner") << "addButton"
                                     << "owner"
                                     << "add";
    // The sender is a check box and the action has two keywords, so this row covers the other
    // signal and the longer method name together.
    QTest::newRow("check box signal named, selector with two keywords") << "toggleBox"
                                                                        << "owner"
                                                                        << "setEnabled_silently";
    QTest::newRow("menu action to owner") << "refreshAction"
                                          << "owner"
                                          << "refresh";
    QTest::newRow("button to an object of the file") << "labelButton"
                                                     << "kitLabel"
                                                     << "poke";
}

void TestNibLoader::actionsReachTheNamedTarget()
{
    QFETCH(QString, senderName);
    QFETCH(QString, receiverName);
    QFETCH(QString, action);

    FileOwner owner;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outlet buddyLabel"));
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("BaseVC", &owner));
    // Searches for a QObject, since one of the senders is a menu action and not a widget.
    QObject *sender = root->findChild<QObject *>(senderName);
    QVERIFY(sender);

    // Has to come before the button case, because a check box is a button too. toggle() emits
    // toggled but not clicked, so the action has to be connected to toggled to arrive.
    if (auto box = qobject_cast<QCheckBox *>(sender))
        box->toggle();
    else if (auto button = qobject_cast<QAbstractButton *>(sender))
        button->click();
    else if (auto menuAction = qobject_cast<QAction *>(sender))
        menuAction->trigger();

    if (receiverName == "owner") {
        QCOMPARE(owner.received, QStringList({action}));
        QCOMPARE(owner.senders, QList<QObject *>({sender}));
    } else {
        auto label = root->findChild<TestKitLabel *>(receiverName);
        QCOMPARE(label->pokes, QList<QObject *>({sender}));
        // An action with a target in the file must not reach the owner as well.
        QVERIFY(owner.received.isEmpty());
    }
}

void TestNibLoader::actionsWithoutTargetWalkTheResponderChain()
{
    FileOwner owner;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outlet buddyLabel"));
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("BaseVC", &owner));
    Responder controller;
    Delegate delegate;
    // Ties the controller to the root widget, which gives it the place right after that widget in
    // the chain.
    kit::setControllerForWidget(root.get(), &controller);
    auto remove = root->findChild<QPushButton *>("removeButton");
    auto quit = root->findChild<QPushButton *>("quitButton");

    // No window is active: the chain starts at the sender's window.
    remove->click();
    QCOMPARE(controller.received, QStringList({"remove:removeButton"}));
    quit->click(); // nobody answers, nothing happens
    QVERIFY(delegate.received.isEmpty());

    // With focus inside the window, the chain runs from the focused widget up.
    root->show();
    root->activateWindow();
    // Keyboard focus is given only in an active window, so the focus steps have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(root.get()));
    auto field = root->findChild<QLineEdit *>("nameField");
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QList<QObject *> chain = kit::responderChain(remove);
    // value() gives null for an empty chain, where at() would stop the program.
    QCOMPARE(chain.value(0), field);
    QVERIFY(chain.indexOf(&controller) == chain.indexOf(root.get()) + 1);

    // The same answer as before, although the chain now starts at the text field and not at the
    // sender's window.
    remove->click();
    QCOMPARE(controller.received, QStringList({"remove:removeButton", "remove:removeButton"}));
    // The same click that had no effect before now finds someone to answer it at the end of the
    // chain.
    kit::setApplicationDelegate(&delegate);
    QCOMPARE(kit::responderChain(remove).last(), &delegate);
    quit->click();
    QCOMPARE(delegate.received, QStringList({"terminate:quitButton"}));
    QVERIFY(owner.received.isEmpty()); // the owner is not in the chain
}

void TestNibLoader::actionMethodMustTakeTheSender()
{
    Responder responder;
    QPushButton button;
    QAction action;
    QVERIFY(kit::respondsToAction(&responder, "remove:", &button));
    // The method exists, but a QAction is no QPushButton: the sender's class has to fit the
    // parameter.
    QVERIFY(!kit::respondsToAction(&responder, "remove:", &action));
    // Every QObject has the slot deleteLater(), so the name alone would match here.
    QVERIFY(!kit::respondsToAction(&responder, "deleteLater:", &button)); // takes no sender
    // The refusal is reported as false, and the method is not called.
    QVERIFY(!kit::performAction(&responder, "remove:", &action));
    QVERIFY(responder.received.isEmpty());
}

// A file that names an action its target does not have says so at load, once per slip, and
// clicking the sender sends nothing.
void TestNibLoader::actionsTheirTargetLacksAreReported()
{
    QObject owner; // no actions at all
    // Announces one warning for each of the file's three actions that name the owner. Each
    // announcement covers a single message.
    for (const char *selector : {"add:", "setEnabled:silently:", "refresh:"}) {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                QStringLiteral("BaseVC\\.ui: action %1 of .* names target owner, which has no such action")
                    .arg(QRegularExpression::escape(QLatin1String(selector)))));
    }
    // The three announced warnings are let through first; a repeated one would fail the test.
    QTest::failOnWarning(QRegularExpression("names target owner"));
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("BaseVC", &owner));
    QVERIFY(root);
    auto button = root->findChild<QAbstractButton *>("addButton");
    QVERIFY(button);
    // The pattern matches any warning with text, so from here on even the click has to stay quiet.
    QTest::failOnWarning(QRegularExpression("."));
    button->click();
}

void TestNibLoader::selectorsBecomeMethodNames_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("method");
    QTest::newRow("one keyword") << "add:"
                                 << "add";
    // A colon between keywords becomes an underscore and the last colon is dropped.
    QTest::newRow("two keywords") << "setEnabled:silently:"
                                  << "setEnabled_silently";
    // An underscore that is already in the selector stays as it is.
    QTest::newRow("prefixed") << "tr_setContentSize:animated:"
                              << "tr_setContentSize_animated";
    // With no colon the selector is the method name already.
    QTest::newRow("no colon") << "terminate"
                              << "terminate";
}

void TestNibLoader::selectorsBecomeMethodNames()
{
    QFETCH(QString, selector);
    QFETCH(QString, method);
    QCOMPARE(kit::methodNameForSelector(selector), method);
}

void TestNibLoader::anAwakeStepMayDeleteALaterObject()
{
    FileOwner owner;
    std::unique_ptr<QWidget> root(kit::NibLoader::loadNib("PruningVC", &owner));
    QVERIFY(root);
    QCOMPARE(root->findChild<QWidget *>("doomed"), nullptr);
    // The deleted object has left no entry, and the awake steps still went on to the owner. The
    // loader therefore must not call an object from its list without knowing that it still exists.
    QCOMPARE(hookLog(), QStringList({"pruner.awake", "owner.awake"}));
}

void TestNibLoader::missingFileLoadsNothing()
{
    FileOwner owner;
    QVERIFY(!kit::nibExists("NoSuchFile"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No interface file"));
    QCOMPARE(kit::NibLoader::loadNib("NoSuchFile", &owner), nullptr);
    // With no file loaded the owner is not woken either.
    QVERIFY(hookLog().isEmpty());
}

// Needed with the include below, as this file declares its own classes with Q_OBJECT.
QTEST_MAIN(TestNibLoader)
#include "tst_nibloader.moc"
