#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

struct udev;
struct udev_monitor;

namespace vistrel::platform::sdl {

// Whether SDL, as it decides when its joysticks start, learns of plugged devices from udev's
// announcements; if not, it scans /dev/input and watches that folder (containers, sandboxes,
// SDL_JOYSTICK_DISABLE_UDEV).
bool sdlFindsDevicesThroughUdev();

// Watches what SDL watches for plugged and unplugged joysticks, from the event loop, so SDL
// needs an update only when something came or went: udev's announcements of input devices,
// or the folder /dev/input. SDL takes in a plug only inside an update, from its own watch of
// the same source.
class PlugWatch
{
public:
    // changed is called from the event loop once what was announced has been read.
    PlugWatch(bool throughUdev, std::function<void()> changed);
    ~PlugWatch();
    PlugWatch(const PlugWatch&) = delete;
    PlugWatch& operator=(const PlugWatch&) = delete;

    // False when the watch could not be set up or has failed since.
    bool working() const { return notifier_ != nullptr && notifier_->isEnabled(); }

private:
    void fired();
    int readAnnouncements(); // announcements read, or -1 when the watch failed
    int readFolderEvents();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int folderFd_ = -1;
    std::function<void()> changed_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vistrel::platform::sdl
