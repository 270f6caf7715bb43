#include "platform/x11/X11Foreground.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vistrel::platform {

std::unique_ptr<Foreground> createForeground()
{
    return std::make_unique<x11::X11Foreground>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {
namespace {

constexpr char ActiveWindowName[] = "_NET_ACTIVE_WINDOW";

// Source indication of a pager: window managers honour it without focus-stealing checks,
// as the user asked for the switch by pressing the hotkey.
constexpr std::uint32_t SourcePager = 2;

xcb_atom_t activeWindowAtom(xcb_connection_t* c)
{
    return internAtom(c, ActiveWindowName);
}

// A property of a window that may be gone by now: its error is taken here, not left for Qt to
// report. Nothing when it is missing or not of the type asked for.
Reply<xcb_get_property_reply_t> propertyOf(xcb_connection_t* c, xcb_window_t window,
                                           xcb_atom_t property, xcb_atom_t type,
                                           std::uint32_t longs)
{
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, longs), &error),
        &std::free);
    std::free(error);
    if (!reply || reply->type != type) {
        return {nullptr, &std::free};
    }
    return reply;
}

xcb_window_t windowValue(const Reply<xcb_get_property_reply_t>& reply)
{
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Dialogs of dialogs: a chain of transient windows is followed this far.
constexpr int kTransientDepth = 8;

} // namespace

X11Foreground::X11Foreground() : connection_(connection()), root_(rootWindow())
{
    if (connection_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11Foreground::~X11Foreground()
{
    if (connection_ && QCoreApplication::instance()) {
        keepAbove(0);
        followGame(0);
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

WId X11Foreground::activeWindow() const
{
    xcb_connection_t* c = connection();
    if (!c) {
        return 0;
    }
    const xcb_atom_t atom = activeWindowAtom(c);
    if (atom == XCB_ATOM_NONE) {
        return 0;
    }
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootWindow(), atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

void X11Foreground::activate(WId window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0) {
        return;
    }
    const xcb_atom_t atom = activeWindowAtom(c);
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom;
    event.data.data32[0] = SourcePager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void X11Foreground::keepAbove(WId window)
{
    if (!connection_) {
        return;
    }
    above_ = static_cast<xcb_window_t>(window);
    watchRoot(above_ != XCB_NONE);
    if (above_ != XCB_NONE) {
        raise();
    }
}

// The events this connection takes from the root, Qt's selection included.
std::optional<std::uint32_t> X11Foreground::rootEventMask() const
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_),
                                        nullptr),
        &std::free);
    if (!attributes) {
        return std::nullopt;
    }
    return attributes->your_event_mask;
}

// Adds the root's substructure events to what this connection already takes from the root
// (Qt's own selection), or takes them away again; a selection that was there before is left.
void X11Foreground::watchRoot(bool on)
{
    if (on == selected_) {
        return;
    }
    const std::optional<std::uint32_t> selected = rootEventMask();
    if (!selected) {
        return;
    }
    std::uint32_t mask = *selected;
    if (on && (mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) != 0) {
        return;
    }
    if (on) {
        mask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    } else {
        mask &= ~std::uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    }
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    selected_ = on;
}

void X11Foreground::raise()
{
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    const xcb_void_cookie_t cookie =
        xcb_configure_window_checked(connection_, above_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The window may be gone already; then there is nothing to keep above. Its error is
    // dropped without waiting for it here: this runs inside the event filter.
    xcb_discard_reply(connection_, cookie.sequence);
    xcb_flush(connection_);
}

void X11Foreground::followGame(WId window)
{
    elsewhere_ = false;
    game_ = connection_ ? static_cast<xcb_window_t>(window) : XCB_NONE;
    if (game_ == XCB_NONE) {
        watchActiveWindow(false);
        return;
    }
    clientMask_ = xcb_get_setup(connection_)->resource_id_mask;
    gameClient_ = game_ & ~clientMask_;
    gameClass_ = wmClassOf(game_);
    activeAtom_ = activeWindowAtom(connection_);
    watchActiveWindow(true);
}

bool X11Foreground::gameFocused()
{
    if (game_ == XCB_NONE) {
        return true;
    }
    if (elsewhere_) {
        return false;
    }
    bool ewmh = false;
    const bool game = ofGame(focusedWindow(ewmh));
    // Only a change of the property can end this; without it the focus is asked every time.
    // A "yes" is never kept: a key must not follow the focus to another program before the
    // change is reported.
    elsewhere_ = !game && ewmh && watchingActive_;
    return game;
}

// The root's property changes tell when the active window changes. Qt selects them itself;
// where it does not, they are selected here and taken away again when the game is forgotten.
void X11Foreground::watchActiveWindow(bool on)
{
    if (on == watchingActive_) {
        return;
    }
    watchingActive_ = false;
    const std::optional<std::uint32_t> selected = rootEventMask();
    if (!selected) {
        return;
    }
    std::uint32_t mask = *selected;
    if (on) {
        if ((mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
            mask |= XCB_EVENT_MASK_PROPERTY_CHANGE;
            if (requestFailed(connection_, xcb_change_window_attributes_checked(
                                               connection_, root_, XCB_CW_EVENT_MASK, &mask))) {
                return;
            }
            propertiesSelected_ = true;
        }
        watchingActive_ = true;
    } else if (propertiesSelected_) {
        mask &= ~std::uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        propertiesSelected_ = false;
    }
}

xcb_window_t X11Foreground::focusedWindow(bool& ewmh) const
{
    ewmh = false;
    if (activeAtom_ != XCB_ATOM_NONE) {
        const auto active = propertyOf(connection_, root_, activeAtom_, XCB_ATOM_WINDOW, 1);
        if (active && active->format == 32) {
            ewmh = true;
            return windowValue(active);
        }
    }
    // No window manager that tells: the X server's input focus.
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
        &std::free);
    if (!focus) {
        return XCB_NONE;
    }
    if (focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        return focus->focus;
    }
    // The keys go to the window under the pointer.
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr),
        &std::free);
    return pointer ? pointer->child : XCB_NONE;
}

bool X11Foreground::ofGame(xcb_window_t window) const
{
    if (window == XCB_NONE || window == root_) {
        return false;
    }
    // Without a word to the server first: the game itself in front is the common case.
    if ((window & ~clientMask_) == gameClient_) {
        return true;
    }
    if (!gameClass_.empty() && wmClassOf(window) == gameClass_) {
        return true;
    }
    for (int depth = 0; depth < kTransientDepth; ++depth) {
        window = windowValue(
            propertyOf(connection_, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1));
        if (window == XCB_NONE) {
            return false;
        }
        if ((window & ~clientMask_) == gameClient_) {
            return true;
        }
    }
    return false;
}

// Instance and class name as the window gives them, both NUL-terminated.
std::string X11Foreground::wmClassOf(xcb_window_t window) const
{
    const auto wmClass = propertyOf(connection_, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    if (!wmClass || wmClass->format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(wmClass.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(wmClass.get()))};
}

bool X11Foreground::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if ((above_ == XCB_NONE && !selected_ && game_ == XCB_NONE) ||
        eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == root_ && property->atom == activeAtom_) {
            elsewhere_ = false;
        }
        return false;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->event != root_ || configure->window == root_) {
            return false;
        }
        if (above_ != XCB_NONE && configure->window != above_ &&
            configure->above_sibling == above_) {
            raise();
        }
        // Ours alone: Qt would take every move of any window on the screen for a change of
        // the screens.
        return selected_;
    }
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event != root_) {
            return false;
        }
        // A window made after ours lies above it from the start.
        if (above_ != XCB_NONE && map->window != above_) {
            raise();
        }
        return selected_;
    }
    default:
        return false;
    }
}

} // namespace vistrel::platform::x11
