#pragma once

#include "platform/Joystick.h"

#include <cstdio>

namespace vistrel::trace {

// One line per ID 0..15 that has a device: ID, identifiers, counts and the shown name.
// Returns the exit status.
int listDevices(platform::Joystick& joystick, std::FILE* out);

} // namespace vistrel::trace
