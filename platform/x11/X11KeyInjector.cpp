#include "platform/x11/X11KeyInjector.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/xtest.h>

namespace vistrel::platform {

std::unique_ptr<KeyInjector> createKeyInjector()
{
    return std::make_unique<x11::X11KeyInjector>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {

namespace {

// The keyboard extension's own mapping events, by their type byte.
constexpr std::uint8_t kXkbNewKeyboardNotify = 0;
constexpr std::uint8_t kXkbMapNotify = 1;

} // namespace

X11KeyInjector::X11KeyInjector()
{
    xcb_connection_t* c = connection();
    if (!c || !QCoreApplication::instance()) {
        return;
    }
    // Clients using the keyboard extension, as Qt does on this connection, learn of mapping
    // changes through its events rather than the core MappingNotify.
    const char* name = "XKEYBOARD";
    const auto cookie = xcb_query_extension(c, static_cast<std::uint16_t>(std::strlen(name)), name);
    if (auto* reply = xcb_query_extension_reply(c, cookie, nullptr)) {
        xkbEvent_ = reply->present ? reply->first_event : 0;
        std::free(reply);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyInjector::~X11KeyInjector()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11KeyInjector::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7F;
    if (kind == XCB_MAPPING_NOTIFY) {
        keycodes_.clear();
    } else if (xkbEvent_ != 0 && kind == xkbEvent_) {
        const std::uint8_t xkbType = event->pad0;
        if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify) {
            keycodes_.clear();
        }
    }
    return false; // Qt needs them as well
}

xcb_keycode_t X11KeyInjector::keycodeOf(xcb_connection_t* c, std::uint32_t keysym)
{
    const auto known = keycodes_.find(keysym);
    if (known != keycodes_.end()) {
        return known->second;
    }
    const std::vector<xcb_keycode_t> keycodes = keycodesFor(c, keysym);
    const xcb_keycode_t key = keycodes.empty() ? 0 : keycodes.front();
    keycodes_.emplace(keysym, key);
    return key;
}

void X11KeyInjector::pressKey(std::uint8_t virtualKey)
{
    xcb_connection_t* c = connection();
    if (!c || !xcb_get_extension_data(c, &xcb_test_id)->present) {
        return;
    }
    const xcb_keycode_t key = keycodeOf(c, keysymForVirtualKey(virtualKey));
    if (key == 0) {
        return;
    }
    // A held hotkey's auto-repeat re-activates our passive grab every few tens of
    // milliseconds, and the key would come back to us instead of the focused window. Dropping
    // any keyboard grab of ours in the same batch leaves (almost) no room for that.
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    const xcb_void_cookie_t release =
        xcb_test_fake_input_checked(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Back only once the server has taken the key: a caller that spaces its keys in time
    // then spaces them as the receiving window sees them, however busy the server was.
    requestFailed(c, release);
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
