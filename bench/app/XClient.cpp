/*
 * Runs one X connection through a single event pump: waitTrayIcon(), openKeyWindow() and nextKey()
 * loop over waitEvents() until handle() has set the field they look at or the deadline passes.
 * Events meant for another wait are still recorded, so a key press arriving while a tray icon is
 * awaited stays in keys_ for nextKey(). clickTrayIcon() relies on the icon that waitTrayIcon()
 * left in trayIcon_.
 */
#include "bench/app/XClient.h"

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace vistrel::bench {

namespace {

// xcb allocates replies with malloc() and leaves freeing them to the caller.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name)
{
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

XClient::XClient() : connection_(xcb_connect(nullptr, nullptr))
{
    // xcb_connect() returns an object even on failure, and it must be released here: the
    // destructor does not run when the constructor throws.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to the X display");
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    symbols_ = xcb_key_symbols_alloc(connection_);
    pidAtom_ = internAtom(connection_, "_NET_WM_PID");
    // Reports changes to the root's children, including one being reparented away, which is how
    // handle() first notices a tray icon.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

XClient::~XClient()
{
    xcb_key_symbols_free(symbols_);
    xcb_disconnect(connection_);
}

bool XClient::waitEvents(Clock::time_point deadline)
{
    xcb_flush(connection_);
    // Events that xcb read while waiting for a reply sit in its own queue and no longer make the
    // socket readable, so poll() could sleep past them. One is handled per call, stamped with the
    // time it is taken out.
    if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) {
        handle(queued, Clock::now());
        std::free(queued);
        return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        return false;
    }
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // The cast cuts fractions off: with 2.7 ms left the count is 2, and the added one makes poll()
    // wait up to 3 ms instead of waking before the deadline.
    if (::poll(&fd, 1, static_cast<int>(left) + 1) <= 0) {
        return false;
    }
    // Stamped as soon as they are read, before anything else is done with them.
    const Clock::time_point at = Clock::now();
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event, at);
        std::free(event);
        any = true;
    }
    // A broken connection yields no events; without this check the callers would keep looping
    // until their deadline.
    if (xcb_connection_has_error(connection_)) {
        throw std::runtime_error("the X connection broke");
    }
    return any;
}

void XClient::handle(xcb_generic_event_t* event, Clock::time_point at)
{
    // The top bit marks events sent by another client; without it they match the same cases as the
    // server's own.
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        // The first match is kept. The pid is compared last because reading it takes a round trip
        // to the server.
        if (trayPid_ != 0 && trayIcon_ == 0 && e->override_redirect && e->parent != root_ &&
            windowPid(e->window) == trayPid_) {
            trayIcon_ = e->window;
            // From here on its map is reported to us; it may have been mapped already.
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, trayIcon_, XCB_CW_EVENT_MASK, &mask);
            // Asked after the mask is set, so a map that comes before the change is seen here and
            // a later one arrives as an event.
            if (mapped(trayIcon_)) {
                trayShownAt_ = at;
            }
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (e->window == trayIcon_ && trayIcon_ != 0 && !trayShownAt_) {
            trayShownAt_ = at;
        }
        if (e->window == keyWindow_ && keyWindow_ != 0) {
            keyWindowMapped_ = true;
        }
        break;
    }
    case XCB_KEY_PRESS: {
        const auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Column 0 is the key without modifiers: Shift with the A key is recorded as a small a.
        keys_.push_back({xcb_key_symbols_get_keysym(symbols_, e->detail, 0), at});
        break;
    }
    default:
        break;
    }
}

// Mapped by the embedder, whether or not the embedder's own window is mapped yet: the icon
// gets no map event of its own when only an ancestor is mapped after it.
bool XClient::mapped(xcb_window_t window)
{
    auto r = reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return r && r->map_state != XCB_MAP_STATE_UNMAPPED;
}

pid_t XClient::windowPid(xcb_window_t window)
{
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // One 32-bit unit was requested, so a full answer has 4 bytes and a missing property 0. The 0
    // returned then matches no awaited process, since handle() requires a non-zero trayPid_.
    if (!r || xcb_get_property_value_length(r.get()) < 4) {
        return 0;
    }
    return static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(r.get())));
}

std::optional<Clock::time_point> XClient::waitTrayIcon(pid_t pid, Clock::time_point deadline)
{
    trayPid_ = pid;
    trayIcon_ = 0;
    trayShownAt_.reset();
    while (!trayShownAt_ && Clock::now() < deadline) {
        waitEvents(deadline);
    }
    // Ends the search for candidates but keeps trayIcon_ for clickTrayIcon(). At a timeout it may
    // hold an icon that was embedded but not seen mapped.
    trayPid_ = 0;
    return trayShownAt_;
}

bool XClient::openKeyWindow(const std::string& title, Clock::time_point deadline)
{
    keyWindow_ = xcb_generate_id(connection_);
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // The values must follow the order of the mask bits, background pixel before event mask.
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, keyWindow_, root_, 500, 400, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, keyWindow_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_map_window(connection_, keyWindow_);
    while (!keyWindowMapped_ && Clock::now() < deadline) {
        waitEvents(deadline);
    }
    // The server refuses the focus to a window that is not viewable, so the map event is awaited
    // first.
    if (keyWindowMapped_) {
        focusKeyWindow();
    }
    return keyWindowMapped_;
}

void XClient::focusKeyWindow()
{
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, keyWindow_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

std::optional<KeyPress> XClient::nextKey(Clock::time_point deadline)
{
    // A press already queued is returned even when the deadline has passed.
    while (keys_.empty() && Clock::now() < deadline) {
        waitEvents(deadline);
    }
    if (keys_.empty()) {
        return std::nullopt;
    }
    const KeyPress key = keys_.front();
    keys_.pop_front();
    return key;
}

void XClient::tapKey(std::uint32_t keysym)
{
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    // No key of the current layout gives this symbol, so nothing is pressed.
    if (codes == nullptr) {
        return;
    }
    const xcb_keycode_t code = codes[0];
    std::free(codes);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

bool XClient::clickTrayIcon()
{
    if (trayIcon_ == 0) {
        return false;
    }
    auto geometry = reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, trayIcon_), nullptr));
    auto where = reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, trayIcon_, root_, 0, 0), nullptr));
    if (!geometry || !where) {
        return false;
    }
    // The icon's corner in root coordinates plus half its size: a corner at 1880 and a width of 24
    // give 1892.
    const auto x = static_cast<std::int16_t>(where->dst_x + geometry->width / 2);
    const auto y = static_cast<std::int16_t>(where->dst_y + geometry->height / 2);
    // The pointer moves first because the button events take effect wherever it stands; their own
    // coordinates are left at 0.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, x, y, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
    return true;
}

} // namespace vistrel::bench
