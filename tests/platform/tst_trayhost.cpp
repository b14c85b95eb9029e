// Whether a tray host is on the session bus, asked of a private bus of the test's own: no
// watcher, a watcher without a host, and a watcher with one.
#include <QtTest>

#include "platform/tray/StatusNotifierHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QThread>

namespace {
// Checks platform::statusNotifierHostIsRegistered() on a private session bus. initTestCase()
// starts a dbus-daemon and points the session address at it; asksTheWatcher() then starts a
// WatcherThread if the row wants one, waits until its name is visible, asks the question and takes
// the watcher down again. The watcher has a connection and an event loop of its own, so a blocking
// question from the main thread still gets its reply.
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";

class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    explicit FakeWatcher(bool host) : m_host(host) {}
    bool hostRegistered() const { return m_host; }

private:
    bool m_host;
};

// Serves a watcher on its own connection and thread, so that the blocking calls the main
// thread makes can be answered meanwhile.
class WatcherThread : public QThread {
public:
    WatcherThread(QString address, bool host) : m_address(std::move(address)), m_host(host) {}
    QSemaphore ready;

protected:
    void run() override
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("watcher"));
        FakeWatcher watcher(m_host);
        // The object goes up before the name is claimed, so whoever sees the name can already read
        // the property.
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                           QDBusConnection::ExportAllProperties);
        bus.registerService(QString::fromLatin1(kWatcherService));
        // Tells the test that the name has been asked for; calls are answered from exec() until
        // quit() ends it.
        ready.release();
        exec();
        bus.unregisterService(QString::fromLatin1(kWatcherService));
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        // The next row connects under the same connection name, which must be free by then.
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

private:
    QString m_address;
    bool m_host;
};
} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void asksTheWatcher_data();
    void asksTheWatcher();

private:
    QProcess m_bus;
};

void TestTrayHost::initTestCase()
{
    // --nofork keeps the daemon in the very process that cleanupTestCase() terminates;
    // --print-address=1 sends its address to standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is installed by scripts/install-deps");
    QTRY_VERIFY(m_bus.canReadLine());
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Must come before the first sessionBus() call: Qt opens that connection once and keeps it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestTrayHost::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestTrayHost::asksTheWatcher_data()
{
    QTest::addColumn<bool>("watcher");
    QTest::addColumn<bool>("host");
    QTest::newRow("no watcher") << false << false;
    QTest::newRow("a watcher without a host") << true << false;
    QTest::newRow("a watcher with a host") << true << true;
}

void TestTrayHost::asksTheWatcher()
{
    QFETCH(bool, watcher);
    QFETCH(bool, host);
    std::unique_ptr<WatcherThread> thread;
    if (watcher) {
        thread = std::make_unique<WatcherThread>(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), host);
        thread->start();
        thread->ready.acquire();
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcherService).value());
    }
    QCOMPARE(platform::statusNotifierHostIsRegistered(), host);
    if (thread) {
        thread->quit();
        thread->wait();
        // The name must be gone before the next row, or that row's wait could be met by this row's
        // watcher.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcherService).value());
    }
}

QTEST_GUILESS_MAIN(TestTrayHost)
#include "tst_trayhost.moc"
