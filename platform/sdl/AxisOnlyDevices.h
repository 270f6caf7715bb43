#pragma once

#include <SDL.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::platform::sdl {

// Kernel input devices with X, Y and Z and no key at all: a head tracker without a button.
// udev calls them accelerometers and SDL lists those on request, but SDL's own scan of
// /dev/input (no udev: containers, sandboxes, SDL_JOYSTICK_DISABLE_UDEV) drops them. Here
// such nodes are found, read, and handed to SDL as joysticks of their own, scaled as SDL
// scales a hardware axis, so the rest of the program cannot tell them from hardware.
//
// Plugged nodes are found when the folder changes: as its owner tells, or by a watch here.
// A node's values are read only when SDL is updated.
class AxisOnlyDevices
{
public:
    // True where SDL looks for devices in /dev/input itself, as it decides: that is where it
    // drops them. Through udev it lists them, and they must not show twice.
    static bool neededBySdl();

    // With told, the owner calls folderChanged() when /dev/input changes; without, every
    // refresh() asks.
    explicit AxisOnlyDevices(bool told);
    ~AxisOnlyDevices();
    AxisOnlyDevices(const AxisOnlyDevices&) = delete;
    AxisOnlyDevices& operator=(const AxisOnlyDevices&) = delete;

    // Before SDL's update: what the nodes said since, for SDL to take in the update.
    void readNodes();
    // After SDL's update: unplugged nodes leave SDL's list, plugged ones join it; true when
    // one joined.
    bool refresh();
    // /dev/input changed: the next refresh() looks at it.
    void folderChanged() { rescan_ = true; }
    // The owner can no longer tell: from now on refresh() looks every few seconds.
    void notToldAnyMore() { told_ = false; }

    // A descriptor to watch the node behind this SDL instance (opened anew: every open
    // file of a node has its own queue), or -1 when it is not one of these.
    int openWatchDescriptor(SDL_JoystickID instance) const;

private:
    struct Node;

    void scan();
    void present(const std::string& path, int fd);
    bool presented(const std::string& path) const;
    bool folderMayHaveChanged();

    bool told_;
    int folderFd_ = -1; // inotify on /dev/input, unless told
    bool rescan_ = true;
    std::chrono::steady_clock::time_point lastScan_;
    std::vector<std::unique_ptr<Node>> nodes_;
};

} // namespace vistrel::platform::sdl
