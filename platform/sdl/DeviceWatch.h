#pragma once

#include <QSocketNotifier>
#include <SDL.h>
#include <functional>

namespace vistrel::platform::sdl {

// Tells when an opened device has something to say: its event node (or a test device's
// change counter) is watched by the event loop through a descriptor of its own, so a device
// at rest costs nothing and a moving one one wake-up per report, or per bunch of reports
// that arrived together. What arrives is read and dropped here; SDL reads the values through
// its own descriptor.
//
// A device nobody reads (a flight stick beside the head tracker) would wake the loop for
// each of its reports to no end: once it has spoken and not been read, the watch rests until
// it is read again.
class DeviceWatch
{
public:
    // Takes the descriptor (non-blocking). spoke is called each time the device has said
    // something since it was last read; failed once, when the descriptor fails (the device went
    // away), after which the watch is off: only a full update tells what the device does.
    DeviceWatch(int fd, std::function<void()> spoke, std::function<void()> failed = {});
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool working() const { return working_; }
    // The device has said something since the last taken(). (SDL takes a device's state as
    // it opens it.)
    bool unread() const { return unread_; }
    // An update is about to take what the device said for a reader: watching resumes.
    void taken();

private:
    void fired();

    int fd_;
    std::function<void()> spoke_;
    std::function<void()> failed_;
    bool working_ = true;
    bool unread_ = false;
    QSocketNotifier notifier_;
};

// A descriptor for watching the device SDL opened as joy, or -1: the device's own event
// node for a real device (then *kernelNode is set), the change counter of a virtual one.
int openWatchDescriptor(SDL_Joystick* joy, bool* kernelNode);

} // namespace vistrel::platform::sdl
