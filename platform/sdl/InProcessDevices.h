#pragma once

#include "platform/Joystick.h"

#include <SDL.h>
#include <functional>
#include <memory>

namespace vistrel::platform::sdl {

// Joysticks that this process hands to SDL itself, with no kernel node behind them: whoever
// makes them says how a reader watches them. Unset, only kernel nodes are watched.
struct InProcessDevices
{
    std::function<int(SDL_JoystickID)> watchDescriptor; // a descriptor to watch, or -1
    std::function<bool()> changesPending;               // changed since SDL last took their values
};

void setInProcessDevices(InProcessDevices devices);
const InProcessDevices& inProcessDevices();

// The SDL-backed service, taking only the devices that admits accepts (by SDL's device
// index); an empty admits takes every device.
std::unique_ptr<Joystick> createSdlJoystick(std::function<bool(int)> admits);

} // namespace vistrel::platform::sdl
