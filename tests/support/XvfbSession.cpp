// The private X session of a test; see XvfbSession.h.
#include "support/XvfbSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef UMBRATO_TESTCLIENT_PATH
// Used when the build defines no path. A bare name makes QProcess look the program up in PATH.
#define UMBRATO_TESTCLIENT_PATH "umbrato-testclient"
#endif

namespace {

// Runs in the child between fork and exec: die with the test, whatever way it ends.
void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Asks with SIGTERM first and gives the process 3 seconds to clean up, then sends SIGKILL and
// waits up to 3 more, so one stubborn process can hold the caller for about 6 seconds. A process
// that is not running costs nothing.
void terminate(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// Owns the session's own X connection. Its destructor disconnects, so resetting the pointer in
// stop() is enough to close it, and a connection that failed to open is released the same way.
struct XvfbSession::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

// ---------------------------------------------------------------- Client

void XvfbSession::Client::send(const QString &line)
{
    // The newline ends the command, so `line` must not contain one itself. The wait pushes the
    // bytes into the pipe without an event loop having to run.
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(10000);
}

// Returns the next unread line without its line end. An empty string means that the time ran out,
// that the client is not running, or that the line was blank.
QString XvfbSession::Client::reply(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Buffered lines are looked for before the process state, so an answer the client wrote just
    // before it exited is still delivered.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        // A wait of -1 would block without limit, and remainingTime() gives -1 for a deadline that
        // never expires; the lower bound of 1 turns that into short waits, with the process state
        // looked at again after each.
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

// Commands and answers are matched by order alone: the answer is whatever line comes next. Each
// answer has to be read before the next command goes out.
QString XvfbSession::Client::command(const QString &line, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return {};
    send(line);
    return reply(timeoutMs);
}

std::optional<XvfbSession::Client::Window> XvfbSession::Client::open(const QString &key,
                                                                     const QString &options)
{
    // Both arguments are filled in by one arg() call, so a percent sequence inside `key` is not
    // taken for the second placeholder.
    const QString line = command(QStringLiteral("open %1 %2").arg(key, options));
    const QStringList reply = line.split(u' ');
    // A good answer has exactly four fields separated by single spaces. For example, "opened main
    // 4194310 4194311" yields Window{4194310, 4194311}; the second field is not compared with
    // `key`. Anything else, an empty answer after a timeout included, is logged and gives nullopt.
    if (reply.size() != 4 || reply.at(0) != QLatin1String("opened")) {
        qWarning("test client: open %s: %s", qPrintable(key), qPrintable(line));
        return std::nullopt;
    }
    return Window{reply.at(2).toUInt(), reply.at(3).toUInt()};
}

// ---------------------------------------------------------------- session

XvfbSession::XvfbSession(Options options) : m_options(options)
{
    // Everything is started here in order of dependence: folders and environment, the X server,
    // this object's connection, then the helpers asked for. A step that fails returns at once, so
    // m_running is not set and startClient() gives no client.
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    for (const char *dir : {"config", "data", "cache", "state", "runtime"})
        QDir(m_home.path()).mkpath(QString::fromLatin1(dir));
    // The runtime folder is for its owner alone (mode 0700), as the XDG base directory
    // specification demands; programs may complain about or refuse a wider one.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starting from the test's own environment keeps PATH and the like, so the helper programs are
    // found. The entries below then replace what would lead them to the user's real files.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), m_home.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_environment.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    // Without this the children would inherit the address of the user's own session bus and could
    // talk to the desktop outside the test.
    m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The system's own data and configuration folders: openbox finds its theme there, and a
    // test that points these at its own files for itself must not take them from openbox.
    m_environment.remove(QStringLiteral("XDG_DATA_DIRS"));
    m_environment.remove(QStringLiteral("XDG_CONFIG_DIRS"));

    if (!startXvfb())
        return;
    // The number is known only once Xvfb has reported it. Helpers and clients copy m_environment
    // when they start, so this has to come before any of them.
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);

    m_connection = std::make_unique<Connection>();
    m_connection->c = xcb_connect(m_display.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for; the
    // setup data read below exists only on a good connection.
    if (xcb_connection_has_error(m_connection->c)) {
        m_error = QStringLiteral("cannot connect to %1").arg(m_display);
        return;
    }
    m_connection->root = xcb_setup_roots_iterator(xcb_get_setup(m_connection->c)).data->root;

    if (m_options.windowManager) {
        startChild(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // Owning the selection comes first but does not yet mean that windows are managed, hence
        // the second wait. Each has its own 10 seconds.
        if (!waitForSelectionOwner("WM_S0", 10000) || !waitForWindowManagement(10000)) {
            m_error = QStringLiteral("openbox did not start");
            return;
        }
    }
    if (m_options.compositor) {
        const QString config = m_home.filePath(QStringLiteral("picom.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // Shadows on, so that a test sees whether a window escapes them; no fading, so that
        // what is mapped shows at once.
        file.write("backend = \"xrender\";\nvsync = false;\nshadow = true;\nfading = false;\n"
                   "shadow-radius = 12;\nshadow-opacity = 0.75;\n");
        // Closing writes out the buffered text, so picom finds the whole configuration when it
        // starts.
        file.close();
        startChild(QStringLiteral("picom"), {QStringLiteral("--config"), config});
        if (!waitForSelectionOwner("_NET_WM_CM_S0", 10000)) {
            m_error = QStringLiteral("picom did not start");
            return;
        }
    }
    if (m_options.tray) {
        startChild(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QStringLiteral("24")});
        if (!waitForSelectionOwner("_NET_SYSTEM_TRAY_S0", 10000)) {
            m_error = QStringLiteral("trayer did not start");
            return;
        }
    }
    m_running = true;
}

XvfbSession::~XvfbSession()
{
    stop();
}

// Takes the session down in the reverse order of its start, with the server last so that the
// others don't lose their display while they close. Client pointers handed out by startClient()
// are invalid afterwards. A second call finds nothing left to end, so the destructor can follow an
// explicit stop().
void XvfbSession::stop()
{
    for (auto &client : m_clients) {
        // The end of its standard input reaches the client before SIGTERM does.
        client->m_process.closeWriteChannel();
        terminate(client->m_process);
    }
    m_clients.clear();
    m_connection.reset();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        terminate(**it);
    m_children.clear();
    if (m_xvfb)
        terminate(*m_xvfb);
    m_xvfb.reset();
    m_running = false;
}

bool XvfbSession::startXvfb()
{
    int fds[2];
    // Close-on-exec keeps both ends out of any other program started meanwhile. Only the copy made
    // on descriptor 3 in the child survives into Xvfb, which is told to report there.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe");
        return false;
    }
    const int writeEnd = fds[1];
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setProcessEnvironment(m_environment);
    m_xvfb->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_xvfb->setStandardOutputFile(QProcess::nullDevice());
    m_xvfb->setChildProcessModifier([writeEnd] {
        dieWithParent();
        ::dup2(writeEnd, 3); // dup2 clears close-on-exec on the copy
    });
    const QString screen =
        QStringLiteral("%1x%2x24").arg(m_options.size.width()).arg(m_options.size.height());
    // With -displayfd the server picks a free display number itself, so sessions running side by
    // side don't collide. With -noreset it keeps its state when the last client disconnects.
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                   QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                   QStringLiteral("-noreset"), QStringLiteral("+extension"), QStringLiteral("RANDR")});
    // The parent's write end must stay open until the child has forked, and be closed before the
    // reading starts: with it open, a server that died would never show up as end of file and the
    // loop would sit out its whole deadline.
    const bool started = m_xvfb->waitForStarted(10000);
    ::close(writeEnd);
    QByteArray number;
    if (started) {
        // Xvfb writes the display number and a newline once it accepts connections.
        QDeadlineTimer deadline(20000);
        // The number may arrive in pieces, so reading goes on until the newline. A timeout, an
        // error or end of file ends the loop early.
        while (!number.endsWith('\n') && !deadline.hasExpired()) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, n);
        }
    }
    ::close(fds[0]);
    if (number.trimmed().isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    // For example, "99\n" becomes ":99".
    m_display = u':' + QString::fromLatin1(number.trimmed());
    return true;
}

// Moves the test process itself into the session. Qt reads the platform name and the display when
// the application object is built, so call this before that. Only DISPLAY, HOME and the XDG_
// entries are copied; variables removed from m_environment are left as they are in this process,
// except for the bus address.
void XvfbSession::useInThisProcess() const
{
    for (const QString &name : m_environment.keys()) {
        if (name == QLatin1String("DISPLAY") || name == QLatin1String("HOME") ||
            name.startsWith(QLatin1String("XDG_")))
            qputenv(name.toLocal8Bit().constData(), m_environment.value(name).toLocal8Bit());
    }
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QProcess *XvfbSession::startChild(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Linux ties this death signal to the thread that forked, not to the whole process, so the
    // session has to be started from a thread that outlives its children.
    process->setChildProcessModifier(dieWithParent);
    process->start(program, arguments);
    // The result is not looked at: a program that could not start is noticed by the caller, whose
    // wait for its selection runs out. It stays in m_children either way.
    process->waitForStarted(10000);
    m_children.push_back(std::move(process));
    return m_children.back().get();
}

bool XvfbSession::waitForSelectionOwner(const QByteArray &selection, int timeoutMs)
{
    xcb_connection_t *c = m_connection->c;
    // The atom is created if it does not exist yet, so waiting can begin before the other program
    // has named its selection.
    auto atomReply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(selection.size()), selection.constData()), nullptr);
    if (!atomReply)
        return false;
    const xcb_atom_t atom = atomReply->atom;
    std::free(atomReply);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        auto owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
        // A missing reply counts as not owned and the loop tries again.
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (owned)
            return true;
        // Waiting for another process to start: nothing to round-trip on but time.
        QThread::msleep(5);
    }
    return false;
}

bool XvfbSession::waitForWindowManagement(int timeoutMs)
{
    // openbox owns WM_S0 before it handles map requests, and drops those that come in while it
    // is still starting: map a probe window until openbox reparents one.
    xcb_connection_t *c = m_connection->c;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Each attempt needs a new window, because a map request that was dropped is not repeated
        // for a window that is already mapped.
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, m_connection->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        bool managed = false;
        // An attempt lasts 300 ms, so the default of 10 seconds used by the constructor allows
        // about 33 of them. The outer deadline is looked at only between attempts and can be
        // overrun by one.
        QDeadlineTimer attempt(300);
        while (!managed && !attempt.hasExpired()) {
            auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
            // A new window is a direct child of the root. Another parent means that it was put in
            // a frame, and so that map requests are now handled.
            managed = tree && tree->parent != m_connection->root;
            std::free(tree);
            if (!managed)
                QThread::msleep(5);
        }
        xcb_destroy_window(c, probe);
        sync();
        if (managed)
            return true;
    }
    return false;
}

XvfbSession::Client *XvfbSession::startClient()
{
    if (!m_running)
        return nullptr;
    auto client = std::make_unique<Client>();
    client->m_process.setProcessEnvironment(m_environment);
    // Keeps the client's error output out of the line protocol, which reads standard output only.
    client->m_process.setProcessChannelMode(QProcess::SeparateChannels);
    client->m_process.setChildProcessModifier(dieWithParent);
    client->m_process.start(QStringLiteral(UMBRATO_TESTCLIENT_PATH), {});
    if (!client->m_process.waitForStarted(10000))
        return nullptr;
    QDeadlineTimer deadline(10000);
    while (!client->m_process.canReadLine() && !deadline.hasExpired())
        client->m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    // The client has to say "ready" first. This also consumes the line, so the next one read
    // answers the first command. On failure the QProcess is destroyed on return, which kills the
    // program.
    if (QString::fromUtf8(client->m_process.readLine()).trimmed() != QLatin1String("ready"))
        return nullptr;
    m_clients.push_back(std::move(client));
    // The session keeps ownership; the pointer holds until stopClient() or stop().
    return m_clients.back().get();
}

void XvfbSession::stopClient(Client *client)
{
    // A pointer that is not in the list, null included, is ignored. Otherwise the client gets 5
    // seconds to quit by itself before it is terminated, and `client` dangles once its entry is
    // erased.
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->get() != client)
            continue;
        client->m_process.write("quit\n");
        client->m_process.closeWriteChannel();
        if (!client->m_process.waitForFinished(5000))
            terminate(client->m_process);
        m_clients.erase(it);
        sync();
        return;
    }
}

bool XvfbSession::run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setChildProcessModifier(dieWithParent);
    process.start(program, arguments);
    // This is also false when the program could not be started. `output` is then left untouched,
    // whereas a program that ends with a nonzero code still has its output handed over.
    if (!process.waitForFinished(20000)) {
        terminate(process);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList XvfbSession::managedWindowsOf(qint64 pid)
{
    QByteArray output;
    run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
         QString::number(pid)},
        &output);
    // A failed search leaves the output empty and so gives an empty list. Windows with
    // override-redirect set, such as menus and tooltips, bypass the window manager and are dropped
    // here. The ids stay strings, ready to be passed to windowProperty().
    QStringList managed;
    for (const QString &window : QString::fromLatin1(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QByteArray info;
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}, &info);
        if (info.contains("Override Redirect State: no"))
            managed.append(window);
    }
    return managed;
}

QByteArray XvfbSession::windowProperty(const QString &window, const QString &property)
{
    QByteArray output;
    // xprop reads only the first few kilobytes of a property unless told otherwise.
    run(QStringLiteral("xprop"),
        {QStringLiteral("-len"), QStringLiteral("67108864"), QStringLiteral("-id"), window, property},
        &output);
    return output;
}

bool XvfbSession::addMonitor(const QString &name, const QRect &frame)
{
    // The form is width/mm x height/mm + x + y, with a fixed physical size of 300 by 200 mm. A
    // frame of 800 by 600 at (1920, 0) gives "800/300x600/200+1920+0".
    const QString geometry = QStringLiteral("%1/300x%2/200+%3+%4")
                                 .arg(frame.width())
                                 .arg(frame.height())
                                 .arg(frame.x())
                                 .arg(frame.y());
    // The monitor added while none is recorded takes the output "screen"; later ones get none.
    // Names are recorded only on success, so a failed first attempt leaves the output for the
    // next.
    const QString output = m_monitors.isEmpty() ? QStringLiteral("screen") : QStringLiteral("none");
    if (!run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, geometry, output}))
        return false;
    m_monitors << name;
    return true;
}

bool XvfbSession::removeMonitor(const QString &name)
{
    if (!run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name}))
        return false;
    m_monitors.removeAll(name);
    return true;
}

// The server comes first, then the helpers in the order they were started. Test clients are not
// included.
QList<qint64> XvfbSession::processIds() const
{
    QList<qint64> pids;
    if (m_xvfb)
        pids << m_xvfb->processId();
    for (const auto &child : m_children)
        pids << child->processId();
    return pids;
}

// The server handles one connection's requests in order, so the reply to this cheap one shows that
// all earlier ones from here are done. It says nothing about requests other programs have sent.
void XvfbSession::sync()
{
    if (m_connection && m_connection->c)
        std::free(xcb_get_input_focus_reply(m_connection->c, xcb_get_input_focus(m_connection->c), nullptr));
}

void XvfbSession::setWindowTitle(quint32 window, const QString &title)
{
    if (!m_connection || !m_connection->c)
        return;
    xcb_connection_t *c = m_connection->c;
    auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WM_NAME"), nullptr);
    auto utf8 = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "UTF8_STRING"), nullptr);
    if (reply && utf8) {
        const QByteArray text = title.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" has length 2. X lets any client
        // change a window's properties, so the window's owner takes no part.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, reply->atom, utf8->atom, 8,
                            std::uint32_t(text.size()), text.constData());
    }
    std::free(reply);
    std::free(utf8);
    sync();
}

QImage XvfbSession::screenshot()
{
    if (!m_connection || !m_connection->c)
        return {};
    xcb_connection_t *c = m_connection->c;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    QImage image(w, h, QImage::Format_RGB32);
    // In bands, so that no single reply exceeds the request size limits.
    const int band = 128;
    for (int y = 0; y < h; y += band) {
        // The last band may be shorter: a height of 1080 gives eight bands of 128 rows and one of
        // 56.
        const int rows = std::min(band, h - y);
        auto reply =
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_connection->root, 0,
                                              std::int16_t(y), std::uint16_t(w), std::uint16_t(rows), ~0u),
                                nullptr);
        if (!reply)
            return {};
        const uint8_t *data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        // The rows are copied as they come, which takes four bytes per pixel without padding, the
        // layout of Format_RGB32. At a width of 1920 a full band is 983040 bytes.
        if (length >= w * rows * 4) {
            for (int r = 0; r < rows; ++r)
                std::memcpy(image.scanLine(y + r), data + r * w * 4, size_t(w) * 4);
        }
        std::free(reply);
    }
    return image;
}

// X lists a window's children from bottom to top, and that order is kept. With a window manager
// running, an entry can be the frame around a client's window instead of the window itself.
QList<quint32> XvfbSession::viewableStackBottomToTop()
{
    QList<quint32> result;
    if (!m_connection || !m_connection->c)
        return result;
    xcb_connection_t *c = m_connection->c;
    auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_connection->root), nullptr);
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    // All requests go out before the first reply is read, so the whole list costs about one round
    // trip instead of one per window.
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(c, children[i]));
    for (int i = 0; i < count; ++i) {
        auto attributes = xcb_get_window_attributes_reply(c, cookies[size_t(i)], nullptr);
        // A window destroyed since the list was made has no attributes and is skipped. Input-only
        // windows are left out because they never show anything.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            result << children[i];
        std::free(attributes);
    }
    // `children` points into this reply, so it can be freed only after the loop.
    std::free(tree);
    return result;
}
