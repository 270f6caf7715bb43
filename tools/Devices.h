#pragma once

#include "platform/Joystick.h"

#include <cstdio>

namespace vistrel::trace {

// One line per ID 0..15 that has a device: ID, identifiers, counts and the shown name; on
// errors, the devices this user may not read. Returns the exit status: 1 when nothing could
// be listed because of those.
int listDevices(platform::Joystick& joystick, std::FILE* out, std::FILE* errors);

} // namespace vistrel::trace
