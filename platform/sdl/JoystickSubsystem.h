#pragma once

namespace vistrel::platform::sdl {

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
