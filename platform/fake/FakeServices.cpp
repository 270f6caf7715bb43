/*
 * Builds a full set of fakes, each owned by its service slot and also reachable through a pointer
 * of its concrete type.
 */
#include "platform/fake/FakeServices.h"

namespace vistrel::platform::fake {
namespace {

// Only Fake is named by the caller; Interface follows from the slot. The pointer is taken before
// the move, which empties owned but leaves the object at its address.
template <typename Fake, typename Interface> Fake* install(std::unique_ptr<Interface>& slot)
{
    auto owned = std::make_unique<Fake>();
    Fake* view = owned.get();
    slot = std::move(owned);
    return view;
}

} // namespace

FakeServices createFakeServices()
{
    FakeServices f;
    f.joystick = install<FakeJoystick>(f.services.joystick);
    f.keys = install<FakeKeyInjector>(f.services.keys);
    f.hotkey = install<FakeHotKeys>(f.services.hotkey);
    f.foreground = install<FakeForeground>(f.services.foreground);
    f.instance = install<FakeInstanceGuard>(f.services.instance);
    f.dialogs = install<FakeDialogs>(f.services.dialogs);
    f.links = install<FakeLinks>(f.services.links);
    f.tray = install<FakeSystemTray>(f.services.tray);
    f.frames = install<FakeFrameExtents>(f.services.frames);
    f.commands = install<FakeCommandChannel>(f.services.commands);
    return f;
}

} // namespace vistrel::platform::fake
