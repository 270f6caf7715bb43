#include "platform/Services.h"

namespace vistrel::platform {

void prepareProcess()
{
    prepareJoystickProcess();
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
    return s;
}

} // namespace vistrel::platform
