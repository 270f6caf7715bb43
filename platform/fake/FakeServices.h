#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeCommandChannel.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeForeground.h"
#include "platform/fake/FakeFrameExtents.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeInstanceGuard.h"
#include "platform/fake/FakeJoystick.h"
#include "platform/fake/FakeKeyInjector.h"
#include "platform/fake/FakeLinks.h"
#include "platform/fake/FakeSystemTray.h"

namespace vistrel::platform::fake {

// Recording fakes behind the service interfaces, with typed views on them for checking.
// The views stay valid while `services` owns the objects.
struct FakeServices
{
    Services services;
    FakeJoystick* joystick = nullptr;
    FakeKeyInjector* keys = nullptr;
    FakeHotKeys* hotkey = nullptr;
    FakeForeground* foreground = nullptr;
    FakeInstanceGuard* instance = nullptr;
    FakeDialogs* dialogs = nullptr;
    FakeLinks* links = nullptr;
    FakeSystemTray* tray = nullptr;
    FakeFrameExtents* frames = nullptr;
    FakeCommandChannel* commands = nullptr;
};

FakeServices createFakeServices();

} // namespace vistrel::platform::fake
