// Small RAII and decoding helpers over xcb replies, private to the X11 backend.
#pragma once

#include <QLoggingCategory>
#include <QRect>
#include <QString>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcX11)

namespace platform::x11 {

// A window's outer rectangle, its border included.
inline QRect outerGeometry(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h,
                           std::uint16_t border)
{
    return QRect(x, y, w + 2 * border, h + 2 * border);
}

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// Every reply and error xcb hands out is malloc'ed and ours to free.
template <typename T> using XcbPtr = std::unique_ptr<T, FreeDeleter>;

// Waits for a reply, dropping any error: requests on other clients' windows fail whenever the
// window vanished in between, and a null reply is how the caller hears of it.
template <typename Reply, typename Cookie, typename Fn>
XcbPtr<Reply> takeReply(xcb_connection_t *c, Cookie cookie, Fn fn)
{
    xcb_generic_error_t *error = nullptr;
    XcbPtr<Reply> reply(fn(c, cookie, &error));
    std::free(error);
    return reply;
}

inline XcbPtr<xcb_get_property_reply_t> takeProperty(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    auto reply = takeReply<xcb_get_property_reply_t>(c, cookie, xcb_get_property_reply);
    if (reply && reply->type == XCB_ATOM_NONE)
        reply.reset();
    return reply;
}

inline std::optional<std::uint32_t> cardinalValue(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
}

inline std::vector<std::uint32_t> cardinalValues(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 32)
        return {};
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(reply) / 4);
}

inline QByteArray bytesValue(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

// WM_CLASS: the instance name and the class, each a string ending in a NUL (so neither can hold
// one); a missing part reads as empty.
struct WmClass {
    QString instance;
    QString windowClass;
};
inline WmClass wmClassValue(const xcb_get_property_reply_t *reply)
{
    const QList<QByteArray> parts = bytesValue(reply).split('\0');
    return {parts.size() > 0 ? QString::fromLocal8Bit(parts.at(0)) : QString(),
            parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString()};
}

// The X-Resource query for a window's client pid, sent with the window's other requests.
inline xcb_res_query_client_ids_cookie_t queryClientPid(xcb_connection_t *c, xcb_window_t window)
{
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &spec);
}

// The owner of a window: the pid the X server knows for the client that made it (X-Resource),
// which no client can choose; only where the server does not know it (a remote client, a
// server without the extension) the _NET_WM_PID the client declares. 0 when neither says.
inline std::int32_t windowOwnerPid(xcb_connection_t *c, std::optional<xcb_res_query_client_ids_cookie_t> res,
                                   const xcb_get_property_reply_t *netWmPid)
{
    std::int32_t pid = 0;
    if (res) {
        xcb_generic_error_t *error = nullptr;
        XcbPtr<xcb_res_query_client_ids_reply_t> ids(xcb_res_query_client_ids_reply(c, *res, &error));
        std::free(error);
        if (ids) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                    xcb_res_client_id_value_value_length(it.data) >= 1)
                    pid = std::int32_t(*xcb_res_client_id_value_value(it.data));
            }
        }
    }
    if (pid > 0)
        return pid;
    return std::int32_t(cardinalValue(netWmPid).value_or(0));
}

// An EWMH request about `window`, sent to the root as the standard asks (the window manager
// listens there with substructure redirect).
inline void sendRootMessage(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                            const std::array<std::uint32_t, 5> &data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

// A void request on a window that is not ours: checked, so that an error (the window is gone)
// is dropped by xcb instead of reaching the event queue, where it would look like a fault of ours.
inline void discardErrors(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    xcb_discard_reply(c, cookie.sequence);
}

} // namespace platform::x11
