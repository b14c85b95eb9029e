// Running applications from the X11 client list.
#include "platform/x11/X11RunningApplications.h"

#include "platform/PlatformLog.h"
#include "platform/x11/XcbHelpers_p.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::x11 {

namespace {
// Checked before a side is used, so an accepted image has at most 1024 x 1024 pixels and its sides
// fit the int casts QImage needs.
constexpr std::uint32_t kMaxIconSide = 1024;
constexpr std::uint32_t kPreferredIconSide = 128;
// Counted in 32-bit units, as xcb_get_property expects: 1 << 20 of them is 4 MiB of icon data per
// window.
constexpr std::uint32_t kIconPropertyLongs = 1u << 20;

// The order must match kAtomNames below, because the atoms are interned and looked up by these
// indices; AtomCount stays last so that it sizes the arrays.
enum AtomIndex { ClientList, WmPid, WmWindowType, TypeNormal, WmState, SkipTaskbar, WmIcon, AtomCount };
constexpr std::array<const char *, AtomCount> kAtomNames = {
    "_NET_CLIENT_LIST",    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_ICON",
};

bool contains(const std::vector<std::uint32_t> &values, std::uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
} // namespace

// Root window and atoms are kept together with the connection they were read on, so replacing the
// connection replaces them too. The destructor also covers a failed connect: xcb_connect returns
// an object even then, and it must be disconnected.
struct X11RunningApplications::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    bool hasRes = false;
    std::array<xcb_atom_t, AtomCount> atoms{};
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

X11RunningApplications::X11RunningApplications(const QString &display) : m_display(display) {}

X11RunningApplications::~X11RunningApplications() = default;

X11RunningApplications &X11RunningApplications::shared()
{
    static X11RunningApplications applications;
    return applications;
}

bool X11RunningApplications::connectIfNeeded()
{
    if (m_connection && !xcb_connection_has_error(m_connection->c))
        return true;
    m_connection.reset();
    // Filled in as a local and moved to m_connection only once complete: an early return closes it
    // and leaves the member null, so the next request tries again.
    auto connection = std::make_unique<Connection>();
    int screenNumber = 0;
    const QByteArray display = m_display.toLocal8Bit();
    connection->c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(connection->c)) {
        // Each request without a server tries to connect again, so the flag keeps the log to one
        // warning per object.
        if (!m_reportedNoServer)
            qCWarning(lcPlatform) << "No X server for the running applications at"
                                  << (display.isEmpty() ? qgetenv("DISPLAY") : display);
        m_reportedNoServer = true;
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection->c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;
    connection->root = it.data->root;
    // Sent ahead along with the atom requests, so that xcb_get_extension_data below does not cost
    // a round trip of its own.
    xcb_prefetch_extension_data(connection->c, &xcb_res_id);
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
    for (std::size_t i = 0; i < AtomCount; ++i)
        cookies[i] =
            xcb_intern_atom(connection->c, 0, std::uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (std::size_t i = 0; i < AtomCount; ++i) {
        auto reply = takeReply<xcb_intern_atom_reply_t>(connection->c, cookies[i], xcb_intern_atom_reply);
        connection->atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    const auto *res = xcb_get_extension_data(connection->c, &xcb_res_id);
    connection->hasRes = res && res->present;
    m_connection = std::move(connection);
    return true;
}

QList<ClientWindowInfo> X11RunningApplications::clientWindows()
{
    if (!connectIfNeeded())
        return {};
    xcb_connection_t *c = m_connection->c;
    const auto &atoms = m_connection->atoms;
    auto list = takeProperty(
        c, xcb_get_property(c, 0, m_connection->root, atoms[ClientList], XCB_ATOM_WINDOW, 0, 65536));
    const std::vector<std::uint32_t> clients = cardinalValues(list.get());

    // Every request first, then the replies: one round trip for the whole list.
    struct Pending {
        std::optional<xcb_res_query_client_ids_cookie_t> res;
        xcb_get_property_cookie_t pid, wmClass, type, state, icon;
    };
    std::vector<Pending> pending;
    pending.reserve(clients.size());
    for (xcb_window_t window : clients) {
        // The initialisers are positional and must follow the field order of Pending. Lengths are
        // in 4-byte units, so 256 allows 1024 bytes of WM_CLASS.
        pending.push_back({
            m_connection->hasRes ? std::optional(queryClientPid(c, window)) : std::nullopt,
            xcb_get_property(c, 0, window, atoms[WmPid], XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            xcb_get_property(c, 0, window, atoms[WmWindowType], XCB_ATOM_ATOM, 0, 32),
            xcb_get_property(c, 0, window, atoms[WmState], XCB_ATOM_ATOM, 0, 32),
            xcb_get_property(c, 0, window, atoms[WmIcon], XCB_ATOM_CARDINAL, 0, kIconPropertyLongs),
        });
    }
    QList<ClientWindowInfo> windows;
    // Each cookie is redeemed here, since xcb would otherwise keep the unclaimed replies. A window
    // may have gone since the list was read, so a reply can be missing.
    for (const Pending &p : pending) {
        ClientWindowInfo info;
        auto pid = takeProperty(c, p.pid);
        info.pid = windowOwnerPid(c, p.res, pid.get());
        auto wmClass = takeProperty(c, p.wmClass);
        const WmClass names = wmClassValue(wmClass.get());
        info.instance = names.instance;
        info.windowClass = names.windowClass;
        auto type = takeProperty(c, p.type);
        const std::vector<std::uint32_t> types = cardinalValues(type.get());
        auto state = takeProperty(c, p.state);
        const std::vector<std::uint32_t> states = cardinalValues(state.get());
        // Only the first type counts, as clients list theirs in order of preference: a window
        // without a type passes as normal, while one listing dialog first and normal second does
        // not.
        info.inTaskbar =
            (types.empty() || types.front() == atoms[TypeNormal]) && !contains(states, atoms[SkipTaskbar]);
        auto icon = takeProperty(c, p.icon);
        if (icon && icon->format == 32)
            info.icon =
                iconFromNetWmIcon(static_cast<const std::uint32_t *>(xcb_get_property_value(icon.get())),
                                  std::size_t(xcb_get_property_value_length(icon.get())) / 4);
        windows.append(info);
    }
    return windows;
}

QList<RunningApplicationRecord> X11RunningApplications::runningApplications()
{
    return groupClientWindows(clientWindows());
}

// Walks the images in one pass and remembers only where the best one starts. The pixels are copied
// at the end, so the result outlives `data`, which the caller may then free.
QImage iconFromNetWmIcon(const std::uint32_t *data, std::size_t count)
{
    const std::uint32_t *best = nullptr;
    std::uint32_t bestWidth = 0, bestHeight = 0;
    std::size_t at = 0;
    while (at + 2 <= count) {
        const std::uint32_t width = data[at], height = data[at + 1];
        // The loop condition guarantees count - at - 2 cannot wrap, and the product is taken in
        // size_t. A bad header ends the walk, because the next image's position depends on its
        // size; an image already chosen is still returned.
        if (!width || !height || width > kMaxIconSide || height > kMaxIconSide ||
            std::size_t(width) * height > count - at - 2)
            break;
        // Widths 48, 256, 128, 512 choose 48, skip 256, then take 128 and keep it. With only 512
        // and 256, the second replaces the first. Equal widths keep the earlier image.
        const bool better =
            !best || (width <= kPreferredIconSide ? (bestWidth > kPreferredIconSide || width > bestWidth)
                                                  : (bestWidth > kPreferredIconSide && width < bestWidth));
        if (better) {
            best = data + at + 2;
            bestWidth = width;
            bestHeight = height;
        }
        // Skips the two header values and the pixels: a 16 x 16 image moves `at` on by 258.
        at += 2 + std::size_t(width) * height;
    }
    if (!best)
        return {};
    // ARGB32 holds each pixel as one 32-bit value with alpha in the top byte and colours not
    // premultiplied, the layout of _NET_WM_ICON, so rows can be copied without conversion.
    QImage image(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
    for (std::uint32_t y = 0; y < bestHeight; ++y)
        std::memcpy(image.scanLine(int(y)), best + std::size_t(y) * bestWidth, bestWidth * 4);
    return image;
}

} // namespace platform::x11
