// The notification centre: matching by name and sender, delivery order, changes during a post.
#include <QtTest>

#include "platform/notifications/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

class TestNotificationCenter : public QObject {
    Q_OBJECT
private slots:
    void deliversByNameAndSender();
    void handlersMayRemoveObserversDuringPost();
};

void TestNotificationCenter::deliversByNameAndSender()
{
    NotificationCenter center;
    QObject a, b;
    QStringList calls;
    center.addObserver("N", nullptr,
                       [&](const Notification &n) { calls << "any:" + n.userInfo.value("k").toString(); });
    center.addObserver("N", &a, [&](const Notification &) { calls << "a"; });
    center.addObserver("Other", nullptr, [&](const Notification &) { calls << "other"; });

    center.post("N", &b, {{"k", "1"}});
    center.post("N", &a, {{"k", "2"}});
    QCOMPARE(calls, QStringList({"any:1", "any:2", "a"}));
}

void TestNotificationCenter::handlersMayRemoveObserversDuringPost()
{
    NotificationCenter center;
    int second = 0, added = 0;
    NotificationCenter::Token secondToken = 0;
    center.addObserver("N", nullptr, [&](const Notification &) {
        center.removeObserver(secondToken);
        center.addObserver("N", nullptr, [&](const Notification &) { ++added; });
    });
    secondToken = center.addObserver("N", nullptr, [&](const Notification &) { ++second; });
    QVERIFY(secondToken != 0);

    center.post("N");
    QCOMPARE(second, 0);
    QCOMPARE(added, 0);
    center.post("N");
    QCOMPARE(added, 1);
    QCOMPARE(center.observerCount(), std::size_t(3));
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
