/*
 * Finds event nodes that carry X, Y and Z but no key and mirrors them as virtual SDL joysticks. A
 * scan of the folder passes matching descriptors to present, which builds a Node that owns both
 * descriptor and joystick and gives them up on destruction. Work is split around SDL's update:
 * readNodes moves queued kernel events into the virtual axes beforehand, and refresh afterwards
 * erases nodes and looks for new ones. The gone flag links the two, since a failed read only marks
 * a node and the next refresh removes it.
 */
#include "platform/sdl/AxisOnlyDevices.h"

#include "platform/sdl/JoystickSubsystem.h"
#include "platform/sdl/PlugWatch.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vistrel::platform::sdl {
namespace {

constexpr const char* kFolder = "/dev/input";
constexpr std::chrono::seconds kUnwatchedScanInterval{3};
constexpr std::size_t kLongBits = 8 * sizeof(unsigned long);

template <std::size_t Bits>
using BitSet = std::array<unsigned long, (Bits + kLongBits - 1) / kLongBits>;

// Bits are packed into longs, lowest first: with 64-bit longs, bit 67 is bit 3 of word 1. A bit
// beyond the set reads as false, and the range test must come first to keep the index inside the
// array.
template <std::size_t Bits> bool has(const BitSet<Bits>& set, unsigned bit)
{
    return bit < Bits && (set[bit / kLongBits] >> (bit % kLongBits)) & 1UL;
}

// Hats are hats to SDL, not axes; these devices have none that matter.
bool isHat(unsigned code)
{
    return code >= ABS_HAT0X && code <= ABS_HAT3Y;
}

// What SDL's scan takes for an accelerometer and drops: absolute X, Y and Z, and no key.
bool axesWithoutKeys(int fd)
{
    // Zeroed because the kernel may fill fewer bytes than the set holds; the rest must read as
    // absent.
    BitSet<EV_CNT> ev{};
    BitSet<ABS_CNT> abs{};
    if (::ioctl(fd, EVIOCGBIT(0, sizeof ev), ev.data()) < 0 ||
        ::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs), abs.data()) < 0) {
        return false;
    }
    return has<EV_CNT>(ev, EV_ABS) && !has<EV_CNT>(ev, EV_KEY) && has<ABS_CNT>(abs, ABS_X) &&
           has<ABS_CNT>(abs, ABS_Y) && has<ABS_CNT>(abs, ABS_Z);
}

bool isEventNode(const char* name)
{
    return std::strncmp(name, "event", 5) == 0;
}

bool listedBySdl(const std::string& path)
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // SDL may have no path for a device, and a null must not reach the string comparison.
        const char* listed = SDL_JoystickPathForIndex(index);
        if (listed != nullptr && path == listed) {
            return true;
        }
    }
    return false;
}

// One axis as SDL's Linux backend scales it (without its optional dead zones): the
// device's range spread over -32768..32767, in the same single-precision steps, so a value
// reads the same whichever way SDL came to the device.
struct Axis
{
    int code = 0;
    int minimum = 0;
    int maximum = 0;
    float scale = 0;

    // For a range of 0..255 the scale is 65535 / 255 = 257, so 0 gives -32768, 128 gives 128 and
    // 255 gives 32767. Adding 0.5 before floor rounds to the nearest step. An axis whose minimum
    // equals its maximum has no range to spread, so its raw value is only clamped.
    std::int16_t scaled(int value) const
    {
        if (minimum != maximum) {
            value = static_cast<int>(std::floor(static_cast<float>(value - minimum) * scale +
                                                static_cast<float>(SDL_JOYSTICK_AXIS_MIN) + 0.5f));
        }
        return static_cast<std::int16_t>(
            std::clamp(value, int{SDL_JOYSTICK_AXIS_MIN}, int{SDL_JOYSTICK_AXIS_MAX}));
    }
};

} // namespace

struct AxisOnlyDevices::Node
{
    std::string path;
    int fd = -1;
    SDL_JoystickID instance = -1;
    SDL_Joystick* joy = nullptr; // ours, for setting values; pins the device in SDL's list
    std::vector<Axis> axes;
    std::array<int, ABS_CNT> axisOf{}; // event code -> axis index, or -1
    bool gone = false;

    ~Node()
    {
        if (joy != nullptr) {
            // SDL's device indices shift as devices come and go, so the index is looked up from
            // the instance id at this moment instead of being stored.
            const int index = deviceIndexOf(instance);
            if (index >= 0) {
                SDL_JoystickDetachVirtual(index);
            }
            SDL_JoystickClose(joy);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // Codes that present gave no axis, such as hats, hold -1 in axisOf and are ignored here.
    void set(int code, int value)
    {
        if (code >= 0 && code < ABS_CNT && axisOf[static_cast<std::size_t>(code)] >= 0) {
            const int axis = axisOf[static_cast<std::size_t>(code)];
            SDL_JoystickSetVirtualAxis(joy, axis,
                                       axes[static_cast<std::size_t>(axis)].scaled(value));
        }
    }

    // The device's state as it stands: on arrival, and after the kernel dropped events.
    void readAll()
    {
        for (const Axis& axis : axes) {
            input_absinfo info{};
            if (::ioctl(fd, EVIOCGABS(axis.code), &info) >= 0) {
                set(axis.code, info.value);
            }
        }
    }

    void read()
    {
        std::array<input_event, 64> events;
        bool dropped = false;
        for (;;) {
            const ssize_t n = ::read(fd, events.data(), sizeof events);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            if (n <= 0) {
                gone = true; // ENODEV once unplugged
                return;
            }
            const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
            for (std::size_t i = 0; i < count; ++i) {
                const input_event& e = events[i];
                if (e.type == EV_ABS) {
                    set(e.code, e.value);
                } else if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                    // Only noted here: the queue is drained first, so that readAll has the last
                    // word and older queued values cannot overwrite the current ones.
                    dropped = true;
                }
            }
            // Fewer than 64 events means the queue was emptied, which saves a further read just to
            // get EAGAIN.
            if (count < events.size()) {
                break;
            }
        }
        if (dropped) {
            readAll();
        }
    }
};

bool AxisOnlyDevices::neededBySdl()
{
    return !sdlFindsDevicesThroughUdev();
}

AxisOnlyDevices::AxisOnlyDevices(bool told) : told_(told)
{
    if (!told_) {
        folderFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Attributes too: a node is created unreadable and made readable a moment later.
        const std::uint32_t events = IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB;
        if (folderFd_ >= 0 && ::inotify_add_watch(folderFd_, kFolder, events) < 0) {
            ::close(folderFd_);
            // A descriptor of -1 makes folderMayHaveChanged fall back to the timed scan.
            folderFd_ = -1;
        }
    }
    // rescan_ starts out true, so this first call scans and devices already plugged in are
    // presented before the constructor returns.
    refresh();
}

AxisOnlyDevices::~AxisOnlyDevices()
{
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

void AxisOnlyDevices::readNodes()
{
    for (const auto& node : nodes_) {
        if (!node->gone) {
            node->read();
        }
    }
}

bool AxisOnlyDevices::refresh()
{
    const auto before = nodes_.size();
    std::erase_if(nodes_, [](const auto& node) { return node->gone; });
    // A gone node's name may already be taken by the next device.
    if (nodes_.size() != before) {
        rescan_ = true;
    }
    // Counted after the erase, so a swap still reports an arrival: of two nodes one goes and a new
    // one joins, kept is 1, the final size is 2, and the result is true.
    const auto kept = nodes_.size();
    // The folder is asked first so that its pending notices are drained even when rescan_ is set;
    // the other order would leave them to cause a second scan next time.
    if (folderMayHaveChanged() || rescan_) {
        rescan_ = false;
        scan();
    }
    return nodes_.size() > kept;
}

// Where nobody watches the folder, it is looked at every few seconds, as SDL's own scan
// does then.
bool AxisOnlyDevices::folderMayHaveChanged()
{
    if (told_) {
        return false;
    }
    if (folderFd_ < 0) {
        return std::chrono::steady_clock::now() - lastScan_ >= kUnwatchedScanInterval;
    }
    // The notices are not parsed: whatever happened, scan compares the whole folder with what is
    // already presented.
    std::array<char, 1024> events;
    bool spoke = false;
    while (::read(folderFd_, events.data(), events.size()) > 0) {
        spoke = true;
    }
    return spoke;
}

void AxisOnlyDevices::scan()
{
    // Set before the folder is opened, so a failed attempt also waits out the interval.
    lastScan_ = std::chrono::steady_clock::now();
    DIR* folder = ::opendir(kFolder);
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!isEventNode(entry->d_name)) {
            continue;
        }
        const std::string path = std::string(kFolder) + "/" + entry->d_name;
        if (presented(path) || listedBySdl(path)) {
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // A node that is not readable yet is passed over; the change of its attributes brings the
        // next scan.
        if (fd < 0) {
            continue;
        }
        if (axesWithoutKeys(fd)) {
            present(path, fd);
        } else {
            ::close(fd);
        }
    }
    ::closedir(folder);
}

bool AxisOnlyDevices::presented(const std::string& path) const
{
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [&path](const auto& node) { return node->path == path; });
}

// Takes over fd. On an early return the local node is destroyed, which closes it, so the caller
// must not close it after this call.
void AxisOnlyDevices::present(const std::string& path, int fd)
{
    auto node = std::make_unique<Node>();
    node->path = path;
    node->fd = fd; // closed with the node from here on
    node->axisOf.fill(-1);

    BitSet<ABS_CNT> abs{};
    input_id id{};
    // Zeroed, and the request below asks for one byte less, so even a name that is cut short ends
    // in a null.
    std::array<char, 128> name{};
    if (::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs), abs.data()) < 0 ||
        ::ioctl(fd, EVIOCGID, &id) < 0 ||
        ::ioctl(fd, EVIOCGNAME(name.size() - 1), name.data()) < 0) {
        return;
    }
    // Axes in the order of their codes, as SDL numbers a device's axes.
    for (unsigned code = 0; code < ABS_MAX; ++code) {
        input_absinfo info{};
        if (!has<ABS_CNT>(abs, code) || isHat(code) || ::ioctl(fd, EVIOCGABS(code), &info) < 0) {
            continue;
        }
        Axis axis;
        axis.code = static_cast<int>(code);
        axis.minimum = info.minimum;
        axis.maximum = info.maximum;
        if (info.minimum != info.maximum) {
            axis.scale = static_cast<float>(SDL_JOYSTICK_AXIS_MAX - SDL_JOYSTICK_AXIS_MIN) /
                         static_cast<float>(info.maximum - info.minimum);
        }
        // Skipped codes leave no gap: codes 0, 1, 2 and 5 become axes 0, 1, 2 and 3, and axisOf[5]
        // is 3.
        node->axisOf[code] = static_cast<int>(node->axes.size());
        node->axes.push_back(axis);
    }

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(node->axes.size());
    desc.vendor_id = id.vendor;
    desc.product_id = id.product;
    desc.name = name.data();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        return;
    }
    node->instance = SDL_JoystickGetDeviceInstanceID(index);
    node->joy = SDL_JoystickOpen(index);
    // The node's destructor detaches only when joy is set, so the virtual device has to be
    // detached here by hand.
    if (node->joy == nullptr) {
        SDL_JoystickDetachVirtual(index);
        return;
    }
    node->readAll();
    nodes_.push_back(std::move(node));
}

int AxisOnlyDevices::openWatchDescriptor(SDL_JoystickID instance) const
{
    for (const auto& node : nodes_) {
        // A gone node is passed over because its path may by now lead to another device. The
        // caller owns the descriptor returned.
        if (node->instance == instance && !node->gone) {
            return ::open(node->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    return -1;
}

} // namespace vistrel::platform::sdl
