#pragma once

#include "platform/KeyInjector.h"

namespace vistrel::platform::x11 {

// XTest key strokes on Qt's own X connection: the server treats them as typed on the
// keyboard, so they reach the focused window of any program. A keyboard grab of this
// program (a hotkey being held, an open popup menu) is dropped first.
class X11KeyInjector final : public KeyInjector
{
public:
    void pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld(unsigned modifiers) const override;
};

} // namespace vistrel::platform::x11
