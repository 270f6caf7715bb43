#pragma once

#include "core/ZChain.h"
#include "platform/Joystick.h"

#include <cstdint>

namespace vistrel::ui {

// What the poller, the conditioning, the step controller and the two main windows share.
// One instance per program, owned by the start-up code and handed to both windows; only the
// GUI thread touches it.
struct ZChainState
{
    // Position record: written only by the poller's device read; a failed read leaves it.
    platform::JoyInfo position;
    // The last polled axes, never swapped or inverted.
    int32_t RawX = 0;
    int32_t RawY = 0;
    // Conditioned Z; written only while the head is inside the radius circle.
    int32_t ZOut = 0;
    // SmoothRing, SmoothPos and SmoothLevel.
    core::SmoothingRing ring;
    // Net count of F11 (+1) and F12 (-1) sent, -6..+6.
    int32_t ZStep = 0;
    bool FirstZTickDone = false;
    // The Indicators window counts as hidden: gauges, crosshair and step glyph stand still.
    bool MainHidden = true;

    // Capability record: the one buffer of every device query, never cleared between them.
    platform::JoyCaps caps;
    bool DeviceConnected = false;

    // Key and modifier flags of the last hotkey registration.
    unsigned HotKeyVk = 0;
    unsigned HotKeyMods = 0;
};

} // namespace vistrel::ui
