#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::platform {

// Position of one joystick: axes 0..65535 (centre 32768), first 32 buttons as bits.
struct JoyInfo
{
    std::uint32_t wXpos = 0;
    std::uint32_t wYpos = 0;
    std::uint32_t wZpos = 0;
    std::uint32_t wButtons = 0;
};

// Identity of one joystick. szPname holds up to 32 bytes of UTF-8 and is NUL-padded,
// so a 32-byte name has no terminator.
struct JoyCaps
{
    std::uint16_t wMid = 0;
    std::uint16_t wPid = 0;
    char szPname[32] = {};
    std::uint32_t wNumButtons = 0;
    std::uint32_t wNumAxes = 0;
};

// The joysticks, addressed by IDs that stay with a device from the moment it appears
// until it is unplugged. One instance per program, used on the GUI thread only.
class Joystick
{
public:
    virtual ~Joystick() = default;

    // Reads the device at `id` into `info`; false, with `info` untouched, when there is none.
    virtual bool readPosition(unsigned id, JoyInfo& info) = 0;
    // Writes the identity of the device at `id` into `caps`; a zero record when there is none.
    virtual void readCaps(unsigned id, JoyCaps& caps) = 0;
    // Lets go of `id`; nothing holds a joystick exclusively, so this never fails.
    virtual void release(unsigned id) = 0;

    // Whether reads of `id` may pause until the handler below is called: the device there is
    // watched and has said nothing since it was last read, or there is none (a plugged one
    // shows at a read some time later). False wherever nothing watches the devices.
    virtual bool quietAt(unsigned /*id*/) { return false; }
    // Whether nothing needs to read `id` until a handler below is called: the device there
    // calls the speak handler for its reports, and a device plugged in at an empty ID or pulled
    // out calls the devices-changed handler. False where nothing watches (no event loop, a
    // device without a kernel node, a watch that failed): such a device is polled.
    virtual bool watchedAt(unsigned /*id*/) { return false; }
    // Called on this thread, from the event loop, when a watched device speaks: at least once
    // for every report of a device at a watched ID (once for reports that arrived together),
    // so the next read takes what it said. A device not read since it last spoke says
    // nothing more until its ID is read again: one nobody reads costs nothing.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): implementations keep the handler
    virtual void setSpeakHandler(std::function<void()> /*handler*/) {}

    // Devices that may be joysticks but that this user may not read, so no ID shows them:
    // each as its node and the reason, "/dev/input/event5: permission denied".
    virtual std::vector<std::string> unreadableDevices() { return {}; }
    // Called on this thread, from the event loop and never inside a read, when a read has
    // found a device plugged in or pulled out; once for changes found close together.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): implementations keep the handler
    virtual void setDevicesChangedHandler(std::function<void()> /*handler*/) {}
};

// The SDL-backed service.
std::unique_ptr<Joystick> createJoystick();

// Process settings the joystick backend reads from the environment. Changing the
// environment is only safe while one thread runs: call it first in main.
void prepareJoystickProcess();

} // namespace vistrel::platform
