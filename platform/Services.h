#pragma once

#include "platform/Dialogs.h"
#include "platform/Foreground.h"
#include "platform/FrameExtents.h"
#include "platform/HotKeys.h"
#include "platform/InstanceGuard.h"
#include "platform/Joystick.h"
#include "platform/KeyInjector.h"
#include "platform/Links.h"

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
    std::unique_ptr<FrameExtents> frames;
};

// Settings of the process the backends and Qt need before any thread starts: call first in
// main, before the QApplication.
void prepareProcess();

// The backends chosen at build time. Call after the QApplication exists: the X services
// take Qt's connection when they are made.
Services createServices();

} // namespace vistrel::platform
