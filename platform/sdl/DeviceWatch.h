#pragma once

#include <QSocketNotifier>
#include <SDL.h>

namespace vistrel::platform::sdl {

// Tells whether an opened device has had anything to say: its event node (or a test
// device's change counter) is watched by the event loop, so a device at rest costs the
// poller no system call at all. Whatever arrives is read and dropped here; SDL reads the
// values through its own descriptor.
class DeviceWatch
{
public:
    // Takes the descriptor (non-blocking); sets *changed whenever the device has spoken.
    DeviceWatch(int fd, bool* changed);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // False once the descriptor failed (the device went away): then only a full update
    // tells what the device does.
    bool working() const { return m_working; }

private:
    void drain();

    int m_fd;
    bool* m_changed;
    bool m_working = true;
    QSocketNotifier m_notifier;
};

// A descriptor for watching the device SDL opened as joy, or -1: the device's own event
// node for a real device, the change counter of a virtual one.
int openWatchDescriptor(SDL_Joystick* joy);

} // namespace vistrel::platform::sdl
