#pragma once

#include "core/IndicatorGeometry.h"
#include "core/TweakSettings.h"

namespace vistrel::ui {

// What the Tweak window sets on the Indicators window: the output range with its band, the
// radius circle, the smoothing level, the step scale and the Z-control switch. The Tweak
// window knows nothing else of it.
class IndicatorSettings
{
public:
    virtual ~IndicatorSettings() = default;

    // Bounds of the output range the step controller works in, shown by the output gauge.
    virtual void setOutputMax(int bound) = 0;
    virtual void setOutputMin(int bound) = 0;
    // The band beside the input gauge: Zmax moves its top and height, Zmin only its height.
    virtual void setBand(int top, int height) = 0;
    virtual void setBandHeight(int height) = 0;

    // Width of the XY indicator image the radius circle is drawn on.
    virtual int indicatorWidth() const = 0;
    virtual void setRadiusCircle(const core::CircleBounds& circle) = 0;

    // Slots of the smoothing ring the mean covers, 1..64.
    virtual void setSmoothLevel(int level) = 0;

    // The step scale beside the output gauge: a frame per mode, hidden when Z control is off.
    virtual void showStepScale(int frame) = 0;
    virtual void hideStepScale() = 0;

    // The hotkey's press of the switch: flips it and runs its click handler.
    virtual void flipSwitch() = 0;

    // The Tweak values after a change of one the chain reads (the joystick ID included): a
    // poller or controller at rest takes them at once. The output range and the smoothing
    // level stay as their own setters left them.
    virtual void setTuning(const core::TweakSettings& values) = 0;

    // Whether the joystick the poller follows answers, and its ID: said in the window and in
    // the tray icon's hint.
    virtual void showDeviceState(bool connected, int joyId) = 0;
};

} // namespace vistrel::ui
