#pragma once

namespace vistrel::platform {
struct Services;
}

namespace vistrel::app {

// The program's whole life, on the QApplication that exists already: the single-instance
// check, the windows, the message loop until Exit (from the tray menu, or SIGTERM, SIGINT or
// SIGHUP), the shutdown. Returns the process's exit status, which is 0.
int run(platform::Services services);

} // namespace vistrel::app
