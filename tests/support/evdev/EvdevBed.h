#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// NOLINTNEXTLINE(bugprone-reserved-identifier): umockdev's own tag
typedef struct _UMockdevTestbed UMockdevTestbed;

namespace vistrel::testing {

struct EvdevDeviceSetup
{
    std::uint16_t vendor = 0x0965;
    std::uint16_t product = 0x0054;
    std::uint16_t version = 0x0105;
    std::string name = "Vistrel head tracker";
    bool button = true; // one trigger button; without it udev takes the device for an accelerometer
    int minimum = 0;
    int maximum = 65535;
};

// Kernel input devices emulated in user space: umockdev supplies sysfs and udev's view
// (and delivers its events), a file system of our own (vistrel-evdevfs) serves the event
// nodes. Only processes started with the preloads in `preload()` and UMOCKDEV_DIR set see
// them, this one included: SDL finds the devices through udev or by scanning /dev/input
// and reads them as hardware. Everything lives in a private folder that goes with this.
class EvdevBed
{
public:
    // Why the bed cannot run on this machine ("" when it can); a test skips with this.
    // This process must have been started with the preloads too: the testbed's paths are
    // the redirected ones.
    static std::string unavailable();
    // The LD_PRELOAD value a process needs to see the devices.
    static std::string preload();

    // With udev false the machine has no udev: nodes appear and go in /dev/input, nothing
    // is announced and sysfs stays empty (a container, a sandbox).
    explicit EvdevBed(bool udev = true); // throws std::runtime_error when it cannot be set up
    // NOLINTNEXTLINE(bugprone-exception-escape): see its definition
    ~EvdevBed();
    EvdevBed(const EvdevBed&) = delete;
    EvdevBed& operator=(const EvdevBed&) = delete;

    // Plugs a device in at the lowest free event number (as the kernel numbers them) and
    // returns that number; udev, if running, announces it.
    int plug(const EvdevDeviceSetup& setup = {});
    void unplug(int number);
    // Whether the node opens for reading, as for a user without the rights when not; the
    // file system refuses it to root as well.
    void setReadable(int number, bool readable);
    // Writes one report of the three axes (and the button, up) to the node, as the device would.
    void move(int number, int x, int y, int z);
    std::string node(int number) const; // "/dev/input/eventN"

    struct Reads
    {
        unsigned long calls = 0; // read() calls on the node's open files, all readers
        unsigned long taken = 0; // those that returned events
    };
    Reads reads(int number) const;
    const std::string& root() const { return root_; }

private:
    std::string folder_; // private temp folder: mount point and testbed
    std::string mount_;
    std::string root_; // UMOCKDEV_DIR
    bool udev_;
    pid_t fs_ = -1;
    UMockdevTestbed* testbed_ = nullptr;
    struct Plugged
    {
        bool in = false;
        bool button = false;
        int writer = -1;
    };
    Plugged plugged_[32];

    void control(const std::string& line);
    std::string sysPath(int number) const;
    void stopFileSystem();
};

} // namespace vistrel::testing
