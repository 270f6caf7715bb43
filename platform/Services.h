#pragma once

#include "platform/CommandChannel.h"
#include "platform/Dialogs.h"
#include "platform/Foreground.h"
#include "platform/FrameExtents.h"
#include "platform/HotKeys.h"
#include "platform/InstanceGuard.h"
#include "platform/Joystick.h"
#include "platform/KeyInjector.h"
#include "platform/Links.h"
#include "platform/SystemTray.h"

#include <memory>

namespace vistrel::platform {

// Everything the program asks of the system, one object per service.
struct Services
{
    std::unique_ptr<Joystick> joystick;
    std::unique_ptr<KeyInjector> keys;
    std::unique_ptr<HotKeys> hotkey;
    std::unique_ptr<Foreground> foreground;
    std::unique_ptr<InstanceGuard> instance;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Links> links;
    std::unique_ptr<SystemTray> tray;
    std::unique_ptr<FrameExtents> frames;
    std::unique_ptr<CommandChannel> commands;
};

// What prepareProcess() found to run on.
enum class DisplayCheck
{
    // Qt is set to run: on the X display, or on the platform QT_QPA_PLATFORM chose.
    Run,
    // No X display answers; Qt is set to the Wayland display, where a message box can say so.
    NoX11,
    // No display at all.
    NoDisplay,
};

// Settings of the process the backends and Qt need before any thread starts: call first in
// main, before the QApplication. The hotkey, the key injection and the foreground work only
// through X; on a Wayland desktop the game is an X client of XWayland. So Qt is sent to the
// X display (xcb) whenever one answers, unless QT_QPA_PLATFORM names a platform.
DisplayCheck prepareProcess();

// After the QApplication: whether Qt runs on X, which the X services need.
bool runsOnX11();

// The backends chosen at build time. Call after the QApplication exists: the X services
// take Qt's connection when they are made.
Services createServices();

} // namespace vistrel::platform
