/*
 * Plays a line-based script on a virtual joystick. The notifier reports readable bytes,
 * readAvailable() collects them into lines, runLine() parses each one and apply() changes the
 * device. The last axis positions are kept apart from the device, so they outlive an unplug and
 * can be set before a plug. Callers may also skip the text and call apply() directly.
 */
#include "tests/app/DeviceScript.h"

#include "core/DeviceNaming.h"
#include "platform/sdl/VirtualJoystick.h"

#include <QSocketNotifier>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace vistrel::testapp {

namespace {

// The whole word must be a number within range: "3x", "-1" and "65536" all give nullopt.
std::optional<int> position(std::string_view word)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t\r", pos)) != std::string_view::npos) {
        // The last word has no blank after it; find_first_of then gives npos, which min() turns
        // into the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
        out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

} // namespace

std::optional<DeviceCommand> parseDeviceCommand(std::string_view line)
{
    const auto w = words(line);
    if (w.size() == 1 && w[0] == "plug") {
        return DeviceCommand{DeviceCommand::Kind::Plug, {}};
    }
    if (w.size() == 1 && w[0] == "unplug") {
        return DeviceCommand{DeviceCommand::Kind::Unplug, {}};
    }
    if (w.size() == 4 && w[0] == "axes") {
        DeviceCommand command{DeviceCommand::Kind::Axes, {}};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = position(w[i + 1]);
            if (!value) {
                return std::nullopt;
            }
            command.axes[i] = *value;
        }
        return command;
    }
    return std::nullopt;
}

std::int16_t sdlAxisValue(int position)
{
    // Shifts the unsigned range onto the signed one: 0 becomes -32768, 32767 becomes -1 and 65535
    // becomes 32767. A position outside 0..65535 would not fit the result.
    return static_cast<std::int16_t>(position - 32768);
}

DeviceScript::DeviceScript(int fd, QObject* parent) : QObject(parent), fd_(fd)
{
    // Without a descriptor there is no notifier, so readAvailable() never runs and notifier_ stays
    // null.
    if (fd_ < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DeviceScript::readAvailable);
}

// Defined here because the unique_ptr needs the complete VirtualJoystick to delete it, and the
// header only declares that class.
DeviceScript::~DeviceScript() = default;

void DeviceScript::apply(const DeviceCommand& command)
{
    switch (command.kind) {
    case DeviceCommand::Kind::Plug:
        // A second plug keeps the existing device and merely sends its axes again.
        if (!device_) {
            platform::sdl::VirtualJoystickSetup setup;
            setup.vendor = core::kVistrelMid;
            setup.product = 0x0504;
            setup.name = "Vistrel test device";
            device_ = std::make_unique<platform::sdl::VirtualJoystick>(setup);
        }
        break;
    case DeviceCommand::Kind::Unplug:
        // Returns with axes_ untouched, so the next plug brings back the last positions.
        device_.reset();
        return;
    case DeviceCommand::Kind::Axes:
        axes_ = command.axes;
        break;
    }
    // Reached after plug and axes alike: a new device gets the remembered positions at once, and
    // without a device they just wait in axes_.
    if (device_) {
        for (int axis = 0; axis < 3; ++axis) {
            device_->setAxis(axis, sdlAxisValue(axes_[static_cast<std::size_t>(axis)]));
        }
    }
}

void DeviceScript::readAvailable()
{
    char buffer[256];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // At end of file the descriptor stays readable, so an enabled notifier would fire again and
    // again.
    if (n <= 0) {
        // End of the script (or a broken descriptor): the device stays as it is.
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    std::size_t newline;
    // A read can end inside a line or hold several. Complete lines run in order and the rest waits
    // in pending_: "axes 0 0" followed by " 5\n" runs as one command. A line runs only once its
    // newline has arrived.
    while ((newline = pending_.find('\n')) != std::string::npos) {
        runLine(pending_.substr(0, newline));
        pending_.erase(0, newline + 1);
    }
}

void DeviceScript::runLine(const std::string& line)
{
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
        return;
    }
    if (const auto command = parseDeviceCommand(line)) {
        apply(*command);
    } else {
        std::fprintf(stderr, "device script: cannot read \"%s\"\n", line.c_str());
    }
}

} // namespace vistrel::testapp
