#pragma once

namespace vistrel::ui {

// What the Indicators window reads of the Tweak window: the joystick it polls, the Z sign
// option, and the handlers it re-runs when it is activated. The tuning reaches the Z chain
// through IndicatorSettings::setTuning. The Indicators window knows nothing else of it.
class TweakValues
{
public:
    virtual ~TweakValues() = default;

    // The joystick the poller follows.
    virtual int joyId() const = 0;
    virtual bool showZSign() const = 0;

    // Re-reads the selected joystick.
    virtual void seIDChange() = 0;
    // Sets the Indicators window's output range, band, circle, smoothing and step scale again.
    virtual void applyToIndicators() = 0;

    // The tray menu's Tweak item: shows the window when it counts as hidden, hides it otherwise.
    virtual void toggleShown() = 0;
};

} // namespace vistrel::ui
