#include "platform/sdl/JoystickSubsystem.h"

#include "platform/Joystick.h"

#include <SDL.h>
#include <cstdlib>

namespace vistrel::platform {

void prepareJoystickProcess()
{
    // SDL asks its HID layer for plugged devices on every update, one socket poll each
    // millisecond. Its devices are never read here (HIDAPI is off below), so a watch that
    // costs no system call while nothing is plugged in does as well. A user's own choice
    // in the environment stands.
    setenv("SDL_HIDAPI_JOYSTICK_DISABLE_UDEV", "1", 0);
}

} // namespace vistrel::platform

namespace vistrel::platform::sdl {

int deviceIndexOf(std::int32_t instance)
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
            return index;
        }
    }
    return -1;
}

JoystickSubsystem::JoystickSubsystem()
{
    // SDL would turn SIGINT/SIGTERM into a quit event nobody reads, so Ctrl+C and a
    // logout could no longer end the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // HIDAPI drivers claim some devices through hidraw and present them in a game-pad
    // layout of their own; every device is read through the kernel's interface instead.
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_HIDAPI, "0", SDL_HINT_OVERRIDE);
    // udev classes a head tracker with X, Y and Z and no button as an accelerometer; SDL lists
    // those as joysticks only while this is on, and a user may turn it off for games.
    SDL_SetHintWithPriority(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "1", SDL_HINT_OVERRIDE);
    // We drive updates ourselves, once per poll.
    SDL_SetHintWithPriority(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0", SDL_HINT_OVERRIDE);

    ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (ok_) {
        // Nobody drains SDL's event queue: posted joystick events would pile up forever.
        SDL_JoystickEventState(SDL_IGNORE);
    }
}

JoystickSubsystem::~JoystickSubsystem()
{
    if (ok_) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

} // namespace vistrel::platform::sdl
