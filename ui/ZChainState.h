#pragma once

#include "core/ZEngine.h"
#include "platform/Joystick.h"

#include <cstdint>

namespace vistrel::ui {

// The tuning in force until the Tweak window's handlers first run (right at start): the
// output gauge's design range and the ring's full level; the rest as the Tweak fields start.
inline core::TweakSettings chainStartTuning()
{
    core::TweakSettings tuning;
    tuning.sbZmax = 35500;
    tuning.sbZmin = 30000;
    tuning.seSmooth = core::SmoothingRing::kSlots;
    return tuning;
}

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
    // The Z control loop: the smoothing ring, ZOut (conditioned Z, written only while the head
    // is inside the radius circle), ZStep (net count of F11 and F12 sent, -6..+6) and the pace
    // of the poller and the step tick. The Indicators window drives it with its two timers.
    core::ZEngine engine{chainStartTuning()};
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
