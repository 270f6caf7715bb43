/*
 * Keeps made-up joysticks in a map by ID, which a test changes and the service calls read.
 * Plugging and unplugging alter the map first and then call the handler, so the handler already
 * sees the new state.
 */
#include "platform/fake/FakeJoystick.h"

#include <algorithm>
#include <cstring>

namespace vistrel::platform::fake {

JoyCaps makeCaps(std::uint16_t mid, std::uint16_t pid, std::string_view name, std::uint32_t axes,
                 std::uint32_t buttons)
{
    JoyCaps caps;
    caps.wMid = mid;
    caps.wPid = pid;
    // A name as long as the field or longer fills it with no terminating zero.
    std::memcpy(caps.szPname, name.data(), std::min(name.size(), sizeof caps.szPname));
    caps.wNumAxes = axes;
    caps.wNumButtons = buttons;
    return caps;
}

void FakeJoystick::plug(unsigned id, const JoyCaps& caps, const JoyInfo& position)
{
    // An ID already in use gets its device replaced, and the handler is told as well.
    devices_[id] = Device{caps, position};
    tellDevicesChanged();
}

void FakeJoystick::move(unsigned id, const JoyInfo& position)
{
    // Moving an empty ID does nothing, and no move calls a handler.
    auto it = devices_.find(id);
    if (it != devices_.end()) {
        it->second.position = position;
    }
}

void FakeJoystick::unplug(unsigned id)
{
    if (devices_.erase(id) > 0) {
        tellDevicesChanged();
    }
}

void FakeJoystick::tellDevicesChanged() const
{
    if (devicesChanged_) {
        devicesChanged_();
    }
}

bool FakeJoystick::readPosition(unsigned id, JoyInfo& info)
{
    // Counted before the lookup, so reads of an empty ID count too.
    ++positionReads_;
    auto it = devices_.find(id);
    if (it == devices_.end()) {
        return false;
    }
    info = it->second.position;
    return true;
}

void FakeJoystick::readCaps(unsigned id, JoyCaps& caps)
{
    record(QStringLiteral("caps %1").arg(id));
    auto it = devices_.find(id);
    caps = it == devices_.end() ? JoyCaps{} : it->second.caps;
}

void FakeJoystick::release(unsigned id)
{
    record(QStringLiteral("release %1").arg(id));
}

} // namespace vistrel::platform::fake
