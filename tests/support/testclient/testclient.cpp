// umbrato-testclient: one X client process for the real-X tests. It reads one command per line
// on stdin and answers one line on stdout once the command has taken effect on the server:
//
//   open <key> [title=<text>|notitle] [class=<instance>,<class>] [pid=<n>|nopid] [type=<t>]
//        [state=<s>[,<s>...]] [x=<n> y=<n> w=<n> h=<n>] [override] [opacity=<0..1>]
//        [color=<rrggbb>] [transient=<key>]           -> "opened <key> <client id> <top-level id>"
//   title <key> <text...>                            -> "ok"       (_NET_WM_NAME and WM_NAME)
//   map <key> | unmap <key> | raise <key> | lower <key> | close <key>  -> "ok"
//   move <key> <x> <y> <w> <h>                       -> "ok"
//   transient <key> <owner key>                      -> "ok"       (WM_TRANSIENT_FOR)
//   opacity <key> <0..1>                             -> "ok"
//   activate <key>                                   -> "ok" once _NET_ACTIVE_WINDOW names it
//   clicks <key>                                     -> "<n>": button presses it received
//   openmany <n>                                     -> "ok" once n more managed windows show
//   burst <n>                                        -> "ok": n windows created, mapped and
//                                                       destroyed as fast as possible
//   sync                                             -> "ok"
//   quit
// Types: normal dialog dock menu dropdown_menu popup_menu tooltip notification combo dnd
// utility toolbar splash desktop. States: above below skip_taskbar skip_pager fullscreen modal.
// transient=<key> makes the window transient for (WM_TRANSIENT_FOR) that earlier window.
// A failure answers "error <reason>". `open` waits until the window (and its frame, when a
// window manager reparents it) is viewable.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns lines read from stdin into X requests over one xcb connection and prints the answers. main
// connects and passes each line to command, which hands new windows to open and looks most other
// keys up in the windows map. Requests stay buffered until a flush or a round trip, so commands
// finish with sync or poll the server through waitFor, which also drains events and counts button
// presses. The connection, the screen and the maps are globals used from one thread, and c and
// screen must be set before a helper uses them.
xcb_connection_t *c;
xcb_screen_t *screen;

// Each name costs one round trip and is then answered from the cache. The 0 passed to the request
// (only_if_exists) makes the server create a name it does not know yet. A failed request yields
// atom 0, which is cached as well.
xcb_atom_t atom(const std::string &name)
{
    static std::map<std::string, xcb_atom_t> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    auto reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return cache[name] = a;
}

struct Window {
    xcb_window_t id = 0;
    // Decides in "unmap" whether the window manager has to be told about the withdrawal.
    bool overrideRedirect = false;
};
// Keyed by the name the test chose. Windows made by burst are not entered here, so no later
// command can address them.
std::map<std::string, Window> windows;
std::map<xcb_window_t, int> buttonPresses;

// The server handles the requests of one connection in order, so once this reply is back,
// everything sent before it has been processed. Asking for the input focus is merely a cheap
// request that has a reply; waiting for it also flushes the output buffer.
void sync()
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Empties the event queue without blocking. Press counts are kept per window that reported the
// event, and each event is freed here because xcb hands over ownership.
void drainEvents()
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
        // The top bit marks events sent by another client with SendEvent; masking it off lets
        // those presses count too.
        if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS)
            ++buttonPresses[reinterpret_cast<xcb_button_press_event_t *>(e)->event];
        std::free(e);
    }
}

// Creates, maps and destroys windows in an overlapping stream without waiting for the server.
// Every third step destroys the oldest survivor: with n=10, steps 2, 5 and 8 remove windows 0, 1
// and 2, and the seven left over go in the final loop.
void burst(int n)
{
    std::vector<xcb_window_t> made;
    for (int i = 0; i < n; ++i) {
        const xcb_window_t id = xcb_generate_id(c);
        // Odd windows are override-redirect and even ones are not, so the stream mixes windows a
        // window manager handles with those it leaves alone.
        const std::uint32_t values[] = {0x404040, std::uint32_t(i % 2)};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, std::int16_t(10 + i % 50 * 7),
                          std::int16_t(10 + i % 30 * 9), 120, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::string title = "burst " + std::to_string(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.data());
        xcb_map_window(c, id);
        made.push_back(id);
        if (i % 3 == 2) {
            xcb_destroy_window(c, made.front());
            made.erase(made.begin());
        }
        // Sending every ten windows lets the server and other clients see the stream while it is
        // still being produced.
        if (i % 10 == 9)
            xcb_flush(c);
    }
    for (const xcb_window_t id : made)
        xcb_destroy_window(c, id);
    xcb_flush(c);
}

// Polls the server until `done` holds, for at most five seconds.
template <typename F> bool waitFor(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Draining on each pass keeps events from piling up during a wait and keeps the press
        // counts current.
        drainEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

// Climbs the parents until the next one is the root. A client inside a frame gives the frame, and
// a window directly under the root gives itself. The answer is 0 when a window on the way no
// longer exists, so callers must allow for that.
xcb_window_t topLevelOf(xcb_window_t w)
{
    for (;;) {
        auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == screen->root || parent == 0)
            return w;
        w = parent;
    }
}

// Viewable is stricter than mapped: every ancestor must be mapped too, so a client in a hidden
// frame does not count. A destroyed window gives no reply and answers false.
bool viewable(xcb_window_t w)
{
    auto attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool result = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return result;
}

xcb_window_t activeWindow()
{
    auto reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = 0;
    // One 32-bit window id is exactly 4 bytes. A property that is absent has length 0 and leaves
    // the answer at 0, meaning no active window.
    if (reply && xcb_get_property_value_length(reply) == 4)
        w = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return w;
}

// Writes both the UTF-8 name and the older WM_NAME, so readers of either property see the same
// bytes. Nothing is flushed here; the caller does that.
void setTitle(xcb_window_t w, const std::string &title)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        std::uint32_t(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.data());
}

void setOpacity(xcb_window_t w, double value)
{
    // Scales 0..1 to the full 32-bit range, rounding to nearest: 1 gives 0xffffffff and 0.5 gives
    // 0x80000000.
    const std::uint32_t opacity = std::uint32_t(value * 0xffffffffu + 0.5);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1,
                        &opacity);
}

// The event names w but is delivered to the root, with the masks a window manager selects there,
// which is how it receives requests about a window. The data holds five 32-bit values at most, and
// unset ones stay zero. The caller must flush.
void clientMessage(xcb_window_t w, xcb_atom_t type, std::initializer_list<std::uint32_t> data)
{
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = type;
    std::copy(data.begin(), data.end(), m.data.data32);
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&m));
}

// Parses the options, creates the window, writes its properties, maps it and waits until it shows.
// The properties go before the map request because a window manager reads them when it takes the
// window on.
std::string open(std::istringstream &args)
{
    std::string key;
    args >> key;
    if (key.empty() || windows.count(key))
        return "error bad key";
    std::string title = key, instance = key, klass = "Testclient", type, states, transientFor, word;
    bool hasTitle = true, hasPid = true, overrideRedirect = false;
    std::uint32_t pid = std::uint32_t(getpid());
    int x = 40, y = 40, w = 300, h = 200;
    // Negative means the option was not given, so that opacity=0 can still be set explicitly.
    double opacity = -1;
    std::uint32_t color = 0x808080;
    while (args >> word) {
        // Without an equals sign find gives npos, so the whole word becomes the name and the value
        // stays empty; this is how flags such as nopid pass through the same loop.
        const auto eq = word.find('=');
        const std::string name = word.substr(0, eq),
                          value = eq == std::string::npos ? "" : word.substr(eq + 1);
        if (name == "title")
            title = value;
        else if (name == "notitle")
            hasTitle = false;
        else if (name == "class") {
            // "notes,Notes" splits into instance and class; a value without a comma is used for
            // both.
            const auto comma = value.find(',');
            instance = value.substr(0, comma);
            klass = comma == std::string::npos ? value : value.substr(comma + 1);
        } else if (name == "pid")
            pid = std::uint32_t(std::stoul(value));
        else if (name == "nopid")
            hasPid = false;
        else if (name == "type")
            type = value;
        else if (name == "state")
            states = value;
        else if (name == "x")
            x = std::stoi(value);
        else if (name == "y")
            y = std::stoi(value);
        else if (name == "w")
            w = std::stoi(value);
        else if (name == "h")
            h = std::stoi(value);
        else if (name == "override")
            overrideRedirect = true;
        else if (name == "opacity")
            opacity = std::stod(value);
        else if (name == "color")
            color = std::uint32_t(std::stoul(value, nullptr, 16));
        else if (name == "transient")
            transientFor = value;
        else
            return "error unknown option " + name;
    }
    // Options are split at white space, so a title cannot contain a space directly: title=My_notes
    // becomes "My notes". The default title, taken from the key, is converted too.
    for (auto &ch : title)
        if (ch == '_')
            ch = ' ';

    const xcb_window_t id = xcb_generate_id(c);
    // The values must follow the order of the mask bits, lowest first: background,
    // override-redirect, event mask. Without the button-press bit the clicks command would have
    // nothing to count.
    const std::uint32_t values[] = {color, overrideRedirect ? 1u : 0u,
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(w), std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    if (hasTitle)
        setTitle(id, title);
    // WM_CLASS holds two strings that each end in a NUL, and both NULs are part of the length:
    // "notes" and "Notes" take 12 bytes.
    const std::string wmClass = instance + '\0' + klass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(wmClass.size()), wmClass.data());
    if (hasPid)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
    if (!type.empty()) {
        std::string upper;
        for (char ch : type)
            upper += char(std::toupper(ch));
        const xcb_atom_t t = atom("_NET_WM_WINDOW_TYPE_" + upper);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &t);
    }
    if (!states.empty()) {
        std::vector<xcb_atom_t> list;
        std::istringstream in(states);
        std::string s;
        while (std::getline(in, s, ',')) {
            std::string upper;
            for (char ch : s)
                upper += char(std::toupper(ch));
            list.push_back(atom("_NET_WM_STATE_" + upper));
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            std::uint32_t(list.size()), list.data());
    }
    if (opacity >= 0)
        setOpacity(id, opacity);
    if (!transientFor.empty()) {
        const auto owner = windows.find(transientFor);
        if (owner == windows.end())
            return "error unknown window " + transientFor;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner->second.id);
    }
    // Ask the window manager to keep the requested position.
    std::uint32_t sizeHints[18] = {};
    // The flags add up to 15 and declare the four fields filled in below as valid; the other
    // fields stay zero and unclaimed.
    sizeHints[0] = 1 | 2 | 4 | 8; // USPosition | USSize | PPosition | PSize
    sizeHints[1] = std::uint32_t(x);
    sizeHints[2] = std::uint32_t(y);
    sizeHints[3] = std::uint32_t(w);
    sizeHints[4] = std::uint32_t(h);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        18, sizeHints);
    xcb_map_window(c, id);
    xcb_flush(c);
    // Registered before the wait, so the key remains usable by later commands even if the window
    // does not show in time.
    windows[key] = {id, overrideRedirect};

    // A managed window is reparented into its frame before the window manager maps it, so a
    // viewable client inside a viewable top-level is a managed, shown window.
    xcb_window_t top = id;
    // The top-level is looked up again on every pass, because reparenting may happen between two
    // polls and change the answer. An override-redirect window stays under the root, so its
    // top-level is itself.
    const bool ok = waitFor([&] {
        if (!viewable(id))
            return false;
        top = topLevelOf(id);
        return top && viewable(top);
    });
    if (!ok)
        return "error not mapped";
    return "opened " + key + " " + std::to_string(id) + " " + std::to_string(top);
}

std::string command(const std::string &line)
{
    std::istringstream args(line);
    std::string verb, key;
    args >> verb;
    if (verb == "open")
        return open(args);
    if (verb == "sync") {
        sync();
        return "ok";
    }
    // Sends all the windows first and only then waits for each one, so the window manager gets
    // them as a batch. Each wait has its own five seconds.
    if (verb == "openmany") {
        int n = 0;
        args >> n;
        std::vector<xcb_window_t> made;
        for (int i = 0; i < n; ++i) {
            const xcb_window_t id = xcb_generate_id(c);
            const std::uint32_t values[] = {0x808080};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, std::int16_t(i % 40 * 30),
                              std::int16_t(i % 25 * 30), 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
            setTitle(id, "many " + std::to_string(i));
            const std::uint32_t pid = std::uint32_t(getpid());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &pid);
            xcb_map_window(c, id);
            made.push_back(id);
            // The key number comes from the size of the map, not from i: with two windows already
            // open the first new key is "many2", while its title is "many 0".
            windows["many" + std::to_string(windows.size())] = {id, false};
        }
        xcb_flush(c);
        for (const xcb_window_t id : made)
            if (!waitFor([&] { return viewable(id); }))
                return "error not mapped";
        return "ok";
    }
    if (verb == "burst") {
        int n = 0;
        args >> n;
        burst(n);
        sync();
        return "ok";
    }
    // From here on each verb needs the key of a known window.
    args >> key;
    const auto it = windows.find(key);
    if (it == windows.end())
        return "error unknown window " + key;
    const xcb_window_t id = it->second.id;
    if (verb == "clicks") {
        // Events the server sent before the sync reply are already in the queue when it returns,
        // so the drain counts every press delivered up to this point.
        sync();
        drainEvents();
        return std::to_string(buttonPresses[id]);
    }
    if (verb == "title") {
        std::string rest;
        std::getline(args, rest);
        // getline leaves the space that followed the key, so one character is dropped: "title
        // editor My notes" sets "My notes". Underscores are kept here, unlike in open.
        setTitle(id, rest.empty() ? rest : rest.substr(1));
    } else if (verb == "map") {
        xcb_map_window(c, id);
        xcb_flush(c);
        if (!waitFor([&] { return viewable(id) && viewable(topLevelOf(id)); }))
            return "error not mapped";
    } else if (verb == "unmap") {
        xcb_unmap_window(c, id);
        if (!it->second.overrideRedirect) {
            // ICCCM withdrawal: the synthetic UnmapNotify tells the window manager.
            xcb_unmap_notify_event_t e{};
            e.response_type = XCB_UNMAP_NOTIFY;
            e.event = screen->root;
            e.window = id;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&e));
        }
        xcb_flush(c);
        // Looks at the outermost window, so a frame that is still showing counts as not yet
        // unmapped. If the client is put back under the root, it is its own top-level and already
        // unmapped.
        if (!waitFor([&] { return !viewable(topLevelOf(id)); }))
            return "error still mapped";
    } else if (verb == "transient") {
        std::string ownerKey;
        args >> ownerKey;
        const auto owner = windows.find(ownerKey);
        if (owner == windows.end())
            return "error unknown window " + ownerKey;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner->second.id);
        sync();
    } else if (verb == "raise" || verb == "lower") {
        const std::uint32_t mode = verb == "raise" ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    } else if (verb == "move") {
        std::uint32_t v[4];
        int n = 0;
        int value;
        // The count is tested first, so reading stops after four numbers. Negative positions keep
        // their bit pattern through the cast, and the server reads them as signed.
        while (n < 4 && args >> value)
            v[n++] = std::uint32_t(value);
        if (n != 4)
            return "error move needs x y w h";
        xcb_configure_window(c, id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             v);
    } else if (verb == "opacity") {
        double value = 1;
        args >> value;
        setOpacity(id, value);
    } else if (verb == "close") {
        xcb_destroy_window(c, id);
        // Forgetting the key makes it free for a new open.
        windows.erase(it);
    } else if (verb == "activate") {
        // The 2 is the source indication for a pager-like tool, which marks this as a direct user
        // request rather than one made by the application itself.
        clientMessage(id, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
        xcb_flush(c);
        if (!waitFor([&] { return activeWindow() == id; }))
            return "error not activated";
    } else {
        return "error unknown command " + verb;
    }
    // Sends what the branches above left in the buffer, such as a title, an opacity or a move, and
    // waits until the server has processed it.
    sync();
    return "ok";
}

} // namespace

int main()
{
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "umbrato-testclient: cannot open the display\n");
        return 1;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Tells the parent that the connection is up. endl flushes, which matters because stdout is
    // fully buffered when it is a pipe.
    std::cout << "ready" << std::endl;
    std::string line;
    // The loop also ends when stdin closes, so the process does not outlive a parent that goes
    // away without sending quit.
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        // An empty line gets no answer, so a caller must not wait for one.
        if (line.empty())
            continue;
        std::cout << command(line) << std::endl;
    }
    xcb_disconnect(c);
    return 0;
}
