#pragma once

#include <SDL.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::platform::sdl {

class DeviceWatch;

// Kernel input devices with X, Y and Z and no key at all: a head tracker without a button.
// udev calls them accelerometers and SDL lists those on request, but SDL's own scan of
// /dev/input (no udev: containers, sandboxes, SDL_JOYSTICK_DISABLE_UDEV) drops them. Here
// such nodes are found, read, and handed to SDL as joysticks of their own, scaled as SDL
// scales a hardware axis, so the rest of the program cannot tell them from hardware.
//
// The folder is watched, so at rest finding plugged nodes costs nothing; a node's values
// are read only when SDL is updated.
class AxisOnlyDevices
{
public:
    // True where SDL looks for devices in /dev/input itself, as it decides: that is where it
    // drops them. Through udev it lists them, and they must not show twice.
    static bool neededBySdl();

    // With watching, the event loop tells when /dev/input changes; without, every
    // refresh() asks.
    explicit AxisOnlyDevices(bool watching);
    ~AxisOnlyDevices();
    AxisOnlyDevices(const AxisOnlyDevices&) = delete;
    AxisOnlyDevices& operator=(const AxisOnlyDevices&) = delete;

    // Before SDL's update: what the nodes said since, for SDL to take in the update.
    void readNodes();
    // After SDL's update: unplugged nodes leave SDL's list, plugged ones join it.
    void refresh();

    // A descriptor to watch the node behind this SDL instance (opened anew: every open
    // file of a node has its own queue), or -1 when it is not one of these.
    int openWatchDescriptor(SDL_JoystickID instance) const;

private:
    struct Node;

    void scan();
    void present(const std::string& path, int fd);
    bool presented(const std::string& path) const;
    bool folderChanged();

    int folderFd_ = -1;                   // inotify on /dev/input
    std::unique_ptr<DeviceWatch> folder_; // owns folderFd_ when watching
    bool rescan_ = true;                  // also set by the folder's watch when it fires
    std::chrono::steady_clock::time_point lastScan_;
    std::vector<std::unique_ptr<Node>> nodes_;
};

} // namespace vistrel::platform::sdl
