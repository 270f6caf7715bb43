#include "platform/Services.h"

#include "platform/x11/X11Connection.h"

#include <cstdlib>
#include <cstring>

namespace vistrel::platform {

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

DisplayCheck prepareProcess()
{
    prepareJoystickProcess();
    // The Indicators window repaints small parts of itself once a frame. Through shared
    // memory Qt waits for the X server to take each image before it paints again, a round
    // trip every frame; parts of a few kilobytes travel as cheaply in the request itself.
    // A user's own choice in the environment stands.
    setenv("QT_XCB_NO_MITSHM", "1", 0);

    // Qt would take its Wayland platform by itself where it finds a Wayland display. A choice
    // of xcb without an X display is told like no choice at all, not by Qt's abort.
    if (isSet("QT_QPA_PLATFORM") && std::strcmp(std::getenv("QT_QPA_PLATFORM"), "xcb") != 0) {
        return DisplayCheck::Run;
    }
    if (x11::displayAnswers()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return DisplayCheck::Run;
    }
    if (isSet("WAYLAND_DISPLAY")) {
        // Without Qt's Wayland plugin the message goes to stderr only.
        setenv("QT_QPA_PLATFORM", "wayland;offscreen", 1);
        return DisplayCheck::NoX11;
    }
    return DisplayCheck::NoDisplay;
}

bool runsOnX11()
{
    return x11::connection() != nullptr;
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
    s.tray = createSystemTray();
    s.frames = createFrameExtents();
    s.commands = createCommandChannel();
    return s;
}

} // namespace vistrel::platform
