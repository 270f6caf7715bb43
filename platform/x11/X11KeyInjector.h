#pragma once

#include "platform/KeyInjector.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <unordered_map>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// XTest key strokes on Qt's own X connection: the server treats them as typed on the
// keyboard, so they reach the focused window of any program. A keyboard grab of this
// program (a hotkey being held, an open popup menu) is dropped first.
//
// The keycode of each key is looked up once and kept until the server says the keyboard
// mapping changed: fetching the mapping costs a round trip and several kilobytes, at every
// step of the controller.
class X11KeyInjector final : public KeyInjector, public QAbstractNativeEventFilter
{
public:
    X11KeyInjector();
    ~X11KeyInjector() override;
    X11KeyInjector(const X11KeyInjector&) = delete;
    X11KeyInjector& operator=(const X11KeyInjector&) = delete;

    void pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld(unsigned modifiers) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_keycode_t keycodeOf(xcb_connection_t* c, std::uint32_t keysym);

    std::unordered_map<std::uint32_t, xcb_keycode_t> keycodes_; // 0: the keysym has none
    std::uint8_t xkbEvent_ = 0; // event code of the keyboard extension, 0 without it
};

} // namespace vistrel::platform::x11
