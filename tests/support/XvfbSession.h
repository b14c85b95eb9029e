// A private X session for one test: Xvfb on a free display (chosen by Xvfb itself through
// -displayfd), openbox, and on request picom and trayer. Every process it starts dies with the
// test: the destructor stops them, and each child has PR_SET_PDEATHSIG so that a crashed test
// takes them along.
//
//   XvfbSession x({.compositor = true});
//   QVERIFY2(x.isRunning(), qPrintable(x.errorString()));
//   qputenv("DISPLAY", x.display().toLocal8Bit());         // or pass x.display() around
//   XvfbSession::Client *app = x.startClient();           // umbrato-testclient, its own process
//   auto w = app->open("editor", "title=Notes class=notes,Notes w=400 h=300");
//   QVERIFY(w);                                            // mapped and managed when it returns
//   app->command("activate editor");                       // answers once it is active
//   x.addMonitor("left", {0, 0, 1280, 1024}); x.addMonitor("right", {1280, 0, 1280, 1024});
//   QImage shot = x.screenshot();
//
// The helpers block until the server has done what they ask (round trips, replies of the
// client), so tests need no sleeps.
#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

class XvfbSession {
public:
    struct Options {
        bool windowManager = true; // openbox
        bool compositor = false;   // picom (xrender backend, shadows on, no fading)
        bool tray = false;         // trayer, an XEmbed system-tray host
        QSize size = {2560, 1024}; // room for two 1280x1024 monitors side by side
    };

    // One umbrato-testclient process; its commands are documented in testclient/testclient.cpp.
    class Client {
    public:
        struct Window {
            quint32 client = 0;   // the client window
            quint32 topLevel = 0; // its frame, or itself when not reparented
        };
        // Sends one command line and answers the client's reply line ("" on timeout).
        QString command(const QString &line, int timeoutMs = 10000);
        // `open <key> <options>`: the window once it is viewable; nothing on failure.
        std::optional<Window> open(const QString &key, const QString &options = {});
        qint64 pid() const { return m_process.processId(); }
        // The same in two halves, for a test that keeps working while the client does.
        void send(const QString &line);
        bool hasReply()
        {
            return m_process.canReadLine() || (m_process.waitForReadyRead(0) && m_process.canReadLine());
        }
        QString reply(int timeoutMs = 10000);

    private:
        friend class XvfbSession;
        QProcess m_process;
    };

    explicit XvfbSession(Options options);
    XvfbSession() : XvfbSession(Options{}) {}
    ~XvfbSession();
    XvfbSession(const XvfbSession &) = delete;
    XvfbSession &operator=(const XvfbSession &) = delete;

    bool isRunning() const { return m_running; }
    QString errorString() const { return m_error; }
    QString display() const { return m_display; } // ":N"
    // Xvfb's pid, then those of openbox, picom and trayer as started.
    QList<qint64> processIds() const;
    // DISPLAY set, HOME and the XDG folders in a private temporary folder.
    QProcessEnvironment environment() const { return m_environment; }
    // Points this process at the session, for a Qt application made afterwards: its display
    // (through the xcb platform), its HOME and XDG folders, and no session bus of the machine.
    void useInThisProcess() const;

    // Starts a test client on this display; the session owns it. nullptr when it fails to start.
    Client *startClient();
    // Ends a client and waits for it to go (its windows vanish with its connection).
    void stopClient(Client *client);

    // Runs a program (xdotool, xrandr, ...) on this display and answers whether it exited 0.
    bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    // The viewable windows of that process that the window manager manages (override-redirect
    // ones, such as overlay panels, left out), as xdotool finds them by _NET_WM_PID.
    QStringList managedWindowsOf(qint64 pid);
    // One property of a window, the whole of it, as `xprop -id <window> <property>` prints it.
    QByteArray windowProperty(const QString &window, const QString &property);

    // RandR monitors through `xrandr --setmonitor`. The first monitor takes over the screen's
    // output, so the default whole-screen monitor gives way to it.
    bool addMonitor(const QString &name, const QRect &frame);
    bool removeMonitor(const QString &name);

    // The root window's pixels as the screen shows them (composited when picom runs).
    QImage screenshot();
    // The top-level windows, bottom to top, read straight from the server (QueryTree), viewable only.
    QList<quint32> viewableStackBottomToTop();
    // One round trip to the server.
    void sync();
    // Sets _NET_WM_NAME of any window from the harness's own connection, then round-trips.
    void setWindowTitle(quint32 window, const QString &title);

private:
    bool startXvfb();
    QProcess *startChild(const QString &program, const QStringList &arguments);
    bool waitForSelectionOwner(const QByteArray &selection, int timeoutMs);
    bool waitForWindowManagement(int timeoutMs);
    void stop();

    Options m_options;
    bool m_running = false;
    QString m_error;
    QString m_display;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_xvfb;
    std::vector<std::unique_ptr<QProcess>> m_children; // openbox, picom, trayer
    std::vector<std::unique_ptr<Client>> m_clients;
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    QStringList m_monitors;
};
