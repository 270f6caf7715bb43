/*
 * Lists the joysticks that answer at a fixed range of IDs and turns the outcome into an exit
 * status. The command refuses arguments, prepares the process, creates the joystick and passes it
 * on with the standard streams. The listing takes all three as parameters, so it can also run on
 * another joystick and into other files.
 */
#include "tools/Devices.h"

#include "core/DeviceNaming.h"
#include "tools/Commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace vistrel::trace {

namespace {
// Exclusive bound of the ID loop; the message for an empty list names the same range in its text.
constexpr unsigned kIdCount = 16;
}

int listDevices(platform::Joystick& joystick, std::FILE* out, std::FILE* errors)
{
    int found = 0;
    for (unsigned id = 0; id < kIdCount; ++id) {
        platform::JoyInfo position;
        // A failed position read counts as no device at this ID. Later IDs are still tried, so
        // gaps do no harm.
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
    // SDL leaves out what it may not open, without a word: say what is missing and why.
    const std::vector<std::string> unreadable = joystick.unreadableDevices();
    for (const std::string& node : unreadable) {
        std::fprintf(errors, "vistrel-trace devices: %s\n", node.c_str());
    }
    if (!unreadable.empty()) {
        std::fputs("vistrel-trace devices: this user may not read the device there; see the "
                   "README's trouble-shooting (the input group, or uaccess through logind)\n",
                   errors);
    }
    // One listed device is enough for 0, even when others are unreadable. Nothing found and
    // nothing unreadable is 0 as well.
    return found == 0 && !unreadable.empty() ? 1 : 0;
}

int runDevices(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "vistrel-trace devices: unexpected argument '%s'\n", args[0].c_str());
        return 2;
    }
    platform::prepareJoystickProcess(); // one thread so far
    auto joystick = platform::createJoystick();
    return listDevices(*joystick, stdout, stderr);
}

} // namespace vistrel::trace
