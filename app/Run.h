#pragma once

namespace vistrel::platform {
struct Services;
}

namespace vistrel::app {

// The program's whole life, on the QApplication that exists already: the single-instance
// check, the windows, the message loop until Exit (from the tray menu, or SIGTERM, SIGINT or
// SIGHUP), the shutdown. When Qt runs on another platform than X, it first says that Z
// control cannot work there; on a platform that shows no window ("offscreen", "minimal") it
// says so on stderr and ends at once, the lock untaken. Returns the process's exit status: 0,
// or 1 on such a platform.
int run(platform::Services services);

// In place of run() when prepareProcess() found no X display: says so on stderr and, when a
// Wayland display can show it, in a message box. Makes its own QApplication; argv[0] only
// is handed on. Returns the process's exit status, 1.
int reportNoX11(char* argv0, bool showBox);

} // namespace vistrel::app
