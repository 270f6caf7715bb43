#pragma once

#include "platform/Joystick.h"
#include "platform/sdl/JoystickSubsystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vistrel::platform::sdl {

class VirtualJoystick;

struct VirtualJoystickSetup
{
    // SDL keeps these only as a pair: with either one zero, both read back as zero.
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string name = "Virtual joystick";
    int axes = 3;
    int buttons = 0;
    // Called from inside every SDL update, before the device's values are taken: a
    // script can move the device while code under test polls it.
    std::function<void(VirtualJoystick&)> onUpdate;
};

// An SDL virtual joystick, for tests: plugged in on construction, unplugged by
// unplug() or destruction. Values set here reach a reader at its next poll. Like a real
// device it has a descriptor that turns readable when it has something new to say
// (a value that differs, or the unplug), which readers may watch.
class VirtualJoystick
{
public:
    explicit VirtualJoystick(VirtualJoystickSetup setup);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool attached() const;
    void setAxis(int axis, std::int16_t value);
    void setButton(int button, bool down);
    void unplug();

    // Where SDL's update callback lands; runs onUpdate once the device is attached.
    void runUpdateHook();

private:
    struct Device;
    void signalChange();

    JoystickSubsystem subsystem_;
    VirtualJoystickSetup setup_;
    std::unique_ptr<Device> device_;
};

// The joystick service taking only the virtual joysticks of this process: real devices on
// the machine stay invisible to tests.
std::unique_ptr<Joystick> createVirtualOnlyJoystick();

// A duplicate of the change descriptor of the virtual joystick with this SDL instance ID
// (the caller closes it), or -1 when no virtual joystick of this process has that ID.
int changeDescriptorOf(int instance);

// True while a virtual joystick of this process has changed since SDL last updated it. Its
// change descriptor tells the event loop only in the loop's next round; a poll in the same
// round as the change must not take the device for silent.
bool virtualChangesPending();

} // namespace vistrel::platform::sdl
