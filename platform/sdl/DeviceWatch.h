#pragma once

#include <QSocketNotifier>
#include <SDL.h>
#include <functional>

namespace vistrel::platform::sdl {

// Tells whether an opened device has had anything to say: its event node (or a test
// device's change counter) is watched by the event loop, so a device at rest costs the
// poller no system call at all. What arrives is read and dropped here; SDL reads the
// values through its own descriptor.
//
// A moving device speaks between any two polls, and a wakeup of the loop for each of its
// reports would cost more than it saves: the watch is disarmed when it fires and armed
// again only by a look that found the device silent.
class DeviceWatch
{
public:
    // Takes the descriptor (non-blocking); sets *changed and calls spoke when the device
    // speaks while armed.
    DeviceWatch(int fd, bool* changed, std::function<void()> spoke = {});
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Reads whatever the device said since the last look; true if it said anything (or
    // failed). Then armed again if it was silent.
    bool look();

    // False once the descriptor failed (the device went away): then only a full update
    // tells what the device does.
    bool working() const { return working_; }
    // Watching: the device has said nothing since the last look found it silent.
    bool armed() const { return working_ && notifier_.isEnabled(); }

private:
    void fired();

    int fd_;
    bool* changed_;
    std::function<void()> spoke_;
    bool working_ = true;
    QSocketNotifier notifier_;
};

// A descriptor for watching the device SDL opened as joy, or -1: the device's own event
// node for a real device, the change counter of a virtual one.
int openWatchDescriptor(SDL_Joystick* joy);

} // namespace vistrel::platform::sdl
