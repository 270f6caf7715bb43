#include "platform/sdl/DeviceWatch.h"

#include "platform/sdl/InProcessDevices.h"

#include <SDL.h>
#include <array>
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace vistrel::platform::sdl {

DeviceWatch::DeviceWatch(int fd, bool* changed, std::function<void()> spoke)
    : m_fd(fd), m_changed(changed), m_spoke(std::move(spoke)),
      m_notifier(fd, QSocketNotifier::Read)
{
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { fired(); });
}

DeviceWatch::~DeviceWatch()
{
    m_notifier.setEnabled(false);
    ::close(m_fd);
}

void DeviceWatch::fired()
{
    *m_changed = true;
    m_notifier.setEnabled(false); // the next look reads it and decides
    if (m_spoke) {
        m_spoke();
    }
}

bool DeviceWatch::look()
{
    if (!m_working) {
        return true;
    }
    // Room for a few dozen input events a read; a counter's eight bytes fit as well.
    std::array<char, 1536> buffer;
    bool spoke = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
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
        m_working = false;
        m_notifier.setEnabled(false);
        return true;
    }
    m_notifier.setEnabled(!spoke);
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
