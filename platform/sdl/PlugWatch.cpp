#include "platform/sdl/PlugWatch.h"

#include <SDL.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace vistrel::platform::sdl {

bool sdlFindsDevicesThroughUdev()
{
    // SDL's own choice, made when its joysticks start: the hint, then a sandbox it detects.
    if (SDL_GetHintBoolean("SDL_JOYSTICK_DISABLE_UDEV", SDL_FALSE)) {
        return false;
    }
    const bool snap = std::getenv("SNAP") != nullptr && std::getenv("SNAP_NAME") != nullptr &&
                      std::getenv("SNAP_REVISION") != nullptr;
    return !snap && ::access("/.flatpak-info", F_OK) != 0 &&
           ::access("/run/host/container-manager", F_OK) != 0;
}

PlugWatch::PlugWatch(bool throughUdev, std::function<void()> changed) : changed_(std::move(changed))
{
    int fd = -1;
    if (throughUdev) {
        // The announcements udev makes once a device is set up, its node readable to
        // whom it may be: the ones SDL listens to.
        udev_ = udev_new();
        monitor_ = udev_ != nullptr ? udev_monitor_new_from_netlink(udev_, "udev") : nullptr;
        if (monitor_ != nullptr &&
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) >= 0 &&
            udev_monitor_enable_receiving(monitor_) >= 0) {
            fd = udev_monitor_get_fd(monitor_);
        }
    } else {
        // As SDL watches it: a node may be created unreadable and made readable a moment
        // later, which only its attributes tell.
        folderFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (folderFd_ >= 0 &&
            ::inotify_add_watch(folderFd_, "/dev/input",
                                IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB) < 0) {
            ::close(folderFd_);
            folderFd_ = -1;
        }
        fd = folderFd_;
    }
    if (fd >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { fired(); });
    }
}

PlugWatch::~PlugWatch()
{
    notifier_.reset();
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

void PlugWatch::fired()
{
    const int read = monitor_ != nullptr ? readAnnouncements() : readFolderEvents();
    if (read < 0) {
        notifier_->setEnabled(false); // a failing descriptor would wake the loop without end
    }
    if (read != 0 && changed_) {
        changed_();
    }
}

int PlugWatch::readAnnouncements()
{
    int read = 0;
    for (;;) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            break;
        }
        // SDL passes over devices without a node: the input device above an event node.
        if (udev_device_get_devnode(device) != nullptr) {
            ++read;
        }
        udev_device_unref(device);
    }
    switch (errno) {
    case EAGAIN:
    case EINTR:
        return read;
    case ENOBUFS: // announcements were lost: whatever they said, an update finds out
        return read + 1;
    default:
        return -1;
    }
}

int PlugWatch::readFolderEvents()
{
    // Room for a few dozen events; what does not fit wakes the loop again.
    std::array<char, 4096> events;
    ssize_t n = 0;
    do {
        n = ::read(folderFd_, events.data(), events.size());
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        return 1;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

} // namespace vistrel::platform::sdl
