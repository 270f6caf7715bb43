#include "tools/Devices.h"

#include "core/DeviceNaming.h"
#include "tools/Commands.h"

#include <string_view>

namespace vistrel::trace {

namespace {
constexpr unsigned kIdCount = 16;
}

int listDevices(platform::Joystick& joystick, std::FILE* out)
{
    int found = 0;
    for (unsigned id = 0; id < kIdCount; ++id) {
        platform::JoyInfo position;
        if (!joystick.readPosition(id, position)) {
            continue;
        }
        platform::JoyCaps caps;
        joystick.readCaps(id, caps);
        const std::string name = core::deviceName(
            caps.wMid, caps.wPid, std::string_view(caps.szPname, sizeof caps.szPname));
        std::fprintf(out, "ID %u  mid %s  pid %s  axes %u  buttons %u  %s\n", id,
                     core::idText(caps.wMid).c_str(), core::idText(caps.wPid).c_str(),
                     static_cast<unsigned>(caps.wNumAxes), static_cast<unsigned>(caps.wNumButtons),
                     name.c_str());
        ++found;
    }
    if (found == 0) {
        std::fputs("No joystick at IDs 0..15.\n", out);
    }
    return 0;
}

int runDevices(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "vistrel-trace devices: unexpected argument '%s'\n", args[0].c_str());
        return 2;
    }
    platform::prepareJoystickProcess(); // one thread so far
    auto joystick = platform::createJoystick();
    return listDevices(*joystick, stdout);
}

} // namespace vistrel::trace
