#pragma once

#include "core/ZChain.h"

namespace vistrel::ui {

// What the Indicators window reads of the Tweak window: the values the Z chain reads on every
// tick, and the handlers it re-runs when it is activated. The Indicators window knows nothing
// else of it.
class TweakValues
{
public:
    virtual ~TweakValues() = default;

    // The joystick the poller follows.
    virtual int joyId() const = 0;
    virtual core::ConditioningTuning conditioningTuning() const = 0;
    virtual double hysteresis() const = 0;
    virtual int zModeIndex() const = 0;
    virtual bool showZSign() const = 0;

    // Re-reads the selected joystick.
    virtual void seIDChange() = 0;
    // Sets the Indicators window's output range, band, circle, smoothing and step scale again.
    virtual void applyToIndicators() = 0;

    // The tray menu's Tweak item: shows the window when it counts as hidden, hides it otherwise.
    virtual void toggleShown() = 0;
};

} // namespace vistrel::ui
