#pragma once

#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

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
