#include "platform/x11/X11Foreground.h"

#include "platform/x11/X11Connection.h"

#include <cstdlib>
#include <memory>

namespace vistrel::platform {

std::unique_ptr<Foreground> createForeground()
{
    return std::make_unique<x11::X11Foreground>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr char ActiveWindowName[] = "_NET_ACTIVE_WINDOW";

// Source indication of a pager: window managers honour it without focus-stealing checks,
// as the user asked for the switch by pressing the hotkey.
constexpr std::uint32_t SourcePager = 2;

xcb_atom_t activeWindowAtom(xcb_connection_t* c)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, sizeof ActiveWindowName - 1, ActiveWindowName), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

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

} // namespace vistrel::platform::x11
