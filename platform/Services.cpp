#include "platform/Services.h"

#include <cstdlib>

namespace vistrel::platform {

void prepareProcess()
{
    prepareJoystickProcess();
    // The Indicators window repaints small parts of itself once a frame. Through shared
    // memory Qt waits for the X server to take each image before it paints again, a round
    // trip every frame; parts of a few kilobytes travel as cheaply in the request itself.
    // A user's own choice in the environment stands.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
}

Services createServices()
{
    Services s;
    s.joystick = createJoystick();
    s.keys = createKeyInjector();
    s.hotkey = createHotKeys();
    s.foreground = createForeground();
    s.instance = createInstanceGuard();
    s.dialogs = createDialogs();
    s.links = createLinks();
    s.frames = createFrameExtents();
    return s;
}

} // namespace vistrel::platform
