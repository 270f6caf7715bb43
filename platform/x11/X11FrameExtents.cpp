/*
 * Finds how far a window's frame reaches beyond it on each side. The property is read first; if it
 * is absent and the window manager lists the request as supported, a message asks for it and the
 * property is read again until it appears or the wait runs out. The calling thread is blocked
 * meanwhile. Empty margins stand for failure as well as for a window without a frame, so a caller
 * cannot tell them apart.
 */
#include "platform/x11/X11FrameExtents.h"

#include "platform/x11/X11Connection.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace vistrel::platform {

std::unique_ptr<FrameExtents> createFrameExtents()
{
    return std::make_unique<x11::X11FrameExtents>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {
namespace {

// The window manager answers within a few event rounds; one that advertises the request and
// never answers must not hold up the start for long.
constexpr auto kAnswerWait = std::chrono::milliseconds(500);
constexpr auto kPollPause = std::chrono::milliseconds(1);

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
std::optional<QMargins> readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    // The length is in bytes: 16 are the four 32-bit values read below. A property that is not set
    // comes back with format 0 and ends here too.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) {
        return std::nullopt;
    }
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle values swap: a property of 1, 2, 30,
    // 4 becomes QMargins(1, 30, 2, 4).
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

bool supportedByWindowManager(xcb_connection_t* c, xcb_atom_t wanted)
{
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, rootWindow(), supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // Bytes to atoms, four each: a 400-byte value lists 100.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == wanted) {
            return true;
        }
    }
    return false;
}

} // namespace

QMargins X11FrameExtents::of(WId window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0) {
        return {};
    }
    const auto native = static_cast<xcb_window_t>(window);
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    if (const auto known = readExtents(c, native, extents)) {
        return *known;
    }
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE || request == XCB_ATOM_NONE ||
        !supportedByWindowManager(c, request)) {
        return {};
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = native;
    event.type = request;
    // Sent to the root with the substructure masks, as that is where a window manager listens; the
    // window concerned is named in the event.
    xcb_send_event(c, 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    // The answer is a property change, whose event goes to Qt's queue: the property itself is
    // read until it is there.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto answer = readExtents(c, native, extents)) {
            return *answer;
        }
        // Each read is a server round trip of its own, so the pause only adds to that.
        std::this_thread::sleep_for(kPollPause);
    }
    return {};
}

} // namespace vistrel::platform::x11
