#pragma once

#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace vistrel::platform::sdl {
class VirtualJoystick;
}

namespace vistrel::testapp {

// One line of the device script:
//   "plug"            the head tracker appears (as the lowest free joystick ID)
//   "unplug"          it goes away
//   "axes X Y Z"      its axes take these positions, 0..65535 as the program reads them
struct DeviceCommand
{
    enum class Kind
    {
        Plug,
        Unplug,
        Axes,
    };
    Kind kind = Kind::Plug;
    std::array<int, 3> axes{};
};

// nullopt for a line that is none of the above.
std::optional<DeviceCommand> parseDeviceCommand(std::string_view line);

// SDL's axis value for a position as the program reads it (0..65535).
std::int16_t sdlAxisValue(int position);

// Drives a virtual head tracker from lines read on a file descriptor (a pipe or FIFO the
// test writes to), on the GUI thread between the program's own events. With fd -1 it only
// takes commands through apply().
class DeviceScript : public QObject
{
    Q_OBJECT

public:
    explicit DeviceScript(int fd, QObject* parent = nullptr);
    ~DeviceScript() override;

    void apply(const DeviceCommand& command);

private:
    void readAvailable();
    void runLine(const std::string& line);

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    std::string pending_;
    std::unique_ptr<platform::sdl::VirtualJoystick> device_;
    std::array<int, 3> axes_{32767, 32767, 65535};
};

} // namespace vistrel::testapp
