#include "platform/sdl/DeviceWatch.h"

#include "platform/sdl/InProcessDevices.h"

#include <SDL.h>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vistrel::platform::sdl {

DeviceWatch::DeviceWatch(int fd, bool* changed, std::function<void()> spoke)
    : fd_(fd), changed_(changed), spoke_(std::move(spoke)), notifier_(fd, QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { fired(); });
}

DeviceWatch::~DeviceWatch()
{
    notifier_.setEnabled(false);
    ::close(fd_);
}

void DeviceWatch::fired()
{
    *changed_ = true;
    notifier_.setEnabled(false); // the next look reads it and decides
    if (spoke_) {
        spoke_();
    }
}

bool DeviceWatch::look()
{
    if (!working_) {
        return true;
    }
    // Room for a few dozen input events a read; a counter's eight bytes fit as well.
    std::array<char, 1536> buffer;
    bool spoke = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
            spoke = true;
            if (static_cast<std::size_t>(n) < buffer.size()) {
                break; // a short read took all there was
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        // Gone (ENODEV on an unplugged node) or broken: stop watching, or the event loop
        // would spin on it; full updates take over until the device is dropped.
        working_ = false;
        notifier_.setEnabled(false);
        return true;
    }
    notifier_.setEnabled(!spoke);
    return spoke;
}

namespace {
InProcessDevices& registered()
{
    static InProcessDevices devices;
    return devices;
}
} // namespace

void setInProcessDevices(InProcessDevices devices)
{
    registered() = std::move(devices);
}

const InProcessDevices& inProcessDevices()
{
    return registered();
}

int openWatchDescriptor(SDL_Joystick* joy)
{
    const auto& inProcess = inProcessDevices();
    const int inProcessFd =
        inProcess.watchDescriptor ? inProcess.watchDescriptor(SDL_JoystickInstanceID(joy)) : -1;
    if (inProcessFd >= 0) {
        return inProcessFd;
    }
    const char* path = SDL_JoystickPath(joy);
    if (path == nullptr || *path == '\0') {
        return -1;
    }
    return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace vistrel::platform::sdl
