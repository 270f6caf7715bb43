#pragma once

#include "platform/Foreground.h"

namespace vistrel::platform::x11 {

// The window manager's idea of the active window (EWMH), read from and asked of the root.
class X11Foreground final : public Foreground
{
public:
    WId activeWindow() const override;
    void activate(WId window) override;
};

} // namespace vistrel::platform::x11
