#include "platform/x11/X11KeyInjector.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <xcb/xtest.h>

namespace vistrel::platform {

std::unique_ptr<KeyInjector> createKeyInjector()
{
    return std::make_unique<x11::X11KeyInjector>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {

void X11KeyInjector::pressKey(std::uint8_t virtualKey)
{
    xcb_connection_t* c = connection();
    if (!c || !xcb_get_extension_data(c, &xcb_test_id)->present) {
        return;
    }
    const std::vector<xcb_keycode_t> keycodes = keycodesFor(c, keysymForVirtualKey(virtualKey));
    if (keycodes.empty()) {
        return;
    }
    const xcb_keycode_t key = keycodes.front();
    // A held hotkey's auto-repeat re-activates our passive grab every few tens of
    // milliseconds, and the key would come back to us instead of the focused window. Dropping
    // any keyboard grab of ours in the same batch leaves (almost) no room for that.
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

bool X11KeyInjector::modifiersHeld(unsigned modifiers) const
{
    xcb_connection_t* c = connection();
    if (!c || modifiers == 0) {
        return false;
    }
    const ModifierMap map(c);
    return anyKeyDown(c, map.keycodesOf(map.maskForFlags(c, modifiers)));
}

} // namespace vistrel::platform::x11
