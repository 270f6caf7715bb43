#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// A reply or error xcb allocated, freed with it.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's answer to a checked request: true when it failed.
inline bool requestFailed(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    return Reply<xcb_generic_error_t>(xcb_request_check(c, cookie), &std::free) != nullptr;
}

// Qt's own xcb connection, or nullptr when the program does not run on X11
// (offscreen tests, Wayland without XWayland).
xcb_connection_t* connection();

// Whether the display named by DISPLAY accepts a connection; without a QApplication.
bool displayAnswers();

// The atom of a name (one server round trip), or XCB_ATOM_NONE when the server fails.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name);

// Root window of the default screen, or XCB_NONE without a connection.
xcb_window_t rootWindow();

} // namespace vistrel::platform::x11
