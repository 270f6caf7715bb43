#pragma once

#include <string>
#include <vector>

namespace vistrel::platform::sdl {

// The event nodes in /dev/input this process may not open although the device behind them
// may be a joystick: X, Y and Z as sysfs reports it, or no report at all. Each as
// "/dev/input/event5: permission denied". SDL passes over such a node without a word.
std::vector<std::string> unreadableJoystickNodes();

} // namespace vistrel::platform::sdl
