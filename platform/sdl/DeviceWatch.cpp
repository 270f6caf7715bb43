#include "platform/sdl/DeviceWatch.h"

#include "platform/sdl/InProcessDevices.h"

#include <SDL.h>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>
#include <utility>

namespace vistrel::platform::sdl {
namespace {
// Twice what the kernel queues for a device of a few axes; a counter's eight bytes fit too.
constexpr std::size_t kBufferSize = 128 * sizeof(input_event);
} // namespace

DeviceWatch::DeviceWatch(int fd, std::function<void()> spoke, std::function<void()> failed)
    : fd_(fd), spoke_(std::move(spoke)), failed_(std::move(failed)),
      notifier_(fd, QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { fired(); });
}

DeviceWatch::~DeviceWatch()
{
    notifier_.setEnabled(false);
    ::close(fd_);
}

void DeviceWatch::taken()
{
    unread_ = false;
    if (working_ && !notifier_.isEnabled()) {
        // What came while it rested is SDL's to read now, not news. (A failure shows when
        // the loop finds the descriptor again.)
        std::array<char, kBufferSize> buffer;
        [[maybe_unused]] const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        notifier_.setEnabled(true);
    }
}

// One read a wake-up: a node hands out whole reports, as many as fit, so a read that
// fills the buffer leaves the rest for the next round, which comes at once.
void DeviceWatch::fired()
{
    std::array<char, kBufferSize> buffer;
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer.data(), buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        if (unread_) {
            notifier_.setEnabled(false); // said before, and nobody has read it since
            return;
        }
        unread_ = true;
        if (spoke_) {
            spoke_();
        }
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
    }
    // Gone (ENODEV, and hung up, on an unplugged node) or broken: a descriptor that stays
    // readable would wake the loop without end.
    working_ = false;
    unread_ = true;
    notifier_.setEnabled(false);
    if (failed_) {
        failed_();
    }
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

int openWatchDescriptor(SDL_Joystick* joy, bool* kernelNode)
{
    *kernelNode = false;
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
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    *kernelNode = fd >= 0;
    return fd;
}

} // namespace vistrel::platform::sdl
