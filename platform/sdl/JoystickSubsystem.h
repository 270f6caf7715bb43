#pragma once

#include <cstdint>

namespace vistrel::platform::sdl {

// SDL's present index of the device with this instance ID, or -1 when it is not listed.
int deviceIndexOf(std::int32_t instance); // an SDL_JoystickID

// Keeps SDL's joystick subsystem up while it lives. SDL counts the holders, so the
// service and test devices may come and go in any order.
class JoystickSubsystem
{
public:
    JoystickSubsystem();
    ~JoystickSubsystem();
    JoystickSubsystem(const JoystickSubsystem&) = delete;
    JoystickSubsystem& operator=(const JoystickSubsystem&) = delete;

    // False when SDL could not start; every device then counts as absent.
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace vistrel::platform::sdl
