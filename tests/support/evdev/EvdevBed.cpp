/*
 * Runs emulated input devices for tests by joining three parts: a umockdev testbed for sysfs and
 * udev, a child process that serves the event nodes as a mounted file system, and symlinks that
 * put those nodes into the testbed's /dev/input. The constructor starts the child and waits for
 * its mount. After that, plugging, unplugging and access changes travel as text lines through the
 * mount's control file, while axis reports are written straight to a node. Teardown runs in a
 * fixed order: devices, testbed, file system, folder. The slot table links a device number to its
 * open writer.
 */
#include "EvdevBed.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/input.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <umockdev.h>
#include <unistd.h>
#include <vector>

namespace vistrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFirstEventMinor = 64; // the kernel's first evdev minor, major 13

// Pads to four digits, so 0x54 gives "0054". The ids passed in are 16 bits wide, so the text and
// its end mark fit in the buffer.
std::string hex4(unsigned v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

// A mount point has another device number than the folder above it; before the mount both are the
// same. A failed stat() counts as not mounted.
bool mounted(const std::string& path)
{
    struct stat inner
    {
    }, outer{};
    return ::stat(path.c_str(), &inner) == 0 &&
           ::stat(fs::path(path).parent_path().c_str(), &outer) == 0 &&
           inner.st_dev != outer.st_dev;
}

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the first entry ends at the colon, 8, and the next starts at 9; no
    // further colon is found, so min() ends it at 13, and 14 stops the loop.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (::access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

} // namespace

std::string EvdevBed::unavailable()
{
    // Really opening the device also finds missing rights, not only a missing file.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
    }
    ::close(fd);
    if (!onPath("fusermount3")) {
        return "fusermount3 (package fuse3) is not installed";
    }
    // RTLD_NOLOAD only asks whether the library is already in this process; loading it now would
    // be too late to redirect calls.
    if (::dlopen("libumockdev-preload.so.0", RTLD_LAZY | RTLD_NOLOAD) == nullptr) {
        return "not started with umockdev's preload (LD_PRELOAD=" + preload() + ")";
    }
    return {};
}

std::string EvdevBed::preload()
{
    // The order matters: preloads are searched from left to right, so the shim's ioctl() and
    // scandir() are found first and pass on to umockdev's through RTLD_NEXT.
    return std::string(VISTREL_EVDEV_SHIM) + ":libumockdev-preload.so.0";
}

// When this throws, the destructor does not run, so the failure branches after the fork release
// the testbed and the folder themselves.
EvdevBed::EvdevBed(bool udev) : udev_(udev)
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp() then replaces the X's in this string with the
    // name it made.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vistrel-evdev-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    folder_ = pattern;
    mount_ = folder_ + "/nodes";
    fs::create_directory(mount_);

    testbed_ = umockdev_testbed_new(); // sets UMOCKDEV_DIR for this process and its children
    root_ = umockdev_testbed_get_root_dir(testbed_);
    // The file system runs unpreloaded; its environment is made before fork(), since other
    // threads (the testbed's) may hold locks the child would wait for.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 &&
            std::strncmp(*e, "UMOCKDEV_DIR=", 13) != 0) {
            env.emplace_back(*e);
        }
    }
    // These pointers lead into the strings of env, which must stay unchanged until the child has
    // called exec.
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // Taken before the fork, so that the child has a pid to compare its parent with.
    const pid_t parent = ::getpid();
    fs_ = ::fork();
    if (fs_ == 0) {
        // Ends with this process, however it ends; the file system then unmounts itself.
        // A caller may block signals for its own use; the file system needs SIGTERM.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl(); a changed parent pid
        // shows that it had already gone.
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::execle(VISTREL_EVDEVFS, VISTREL_EVDEVFS, mount_.c_str(), root_.c_str(), folder_.c_str(),
                 static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mounted(mount_)) {
        int status = 0;
        // Either fork() failed, or the child has ended, for instance with 127 when exec failed.
        // waitpid() has then reaped it, so its pid must not be used again.
        if (fs_ < 0 || ::waitpid(fs_, &status, WNOHANG) == fs_) {
            fs_ = -1;
            g_object_unref(testbed_);
            fs::remove_all(folder_);
            throw std::runtime_error("vistrel-evdevfs did not start");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // Stopped first, because the folder to be removed contains the mount point.
            stopFileSystem();
            g_object_unref(testbed_);
            fs::remove_all(folder_);
            throw std::runtime_error("vistrel-evdevfs did not mount in time");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The folder must outlive its last node: SDL watches it for plugged devices.
    fs::create_directories(root_ + "/dev/input");
    // No plug or unplug touches this file, so the folder is never empty.
    std::FILE* keep = std::fopen((root_ + "/dev/input/.keep").c_str(), "w");
    if (keep) {
        std::fclose(keep);
    }
}

// Only an allocation could throw here, and then the test run is lost anyway.
EvdevBed::~EvdevBed() // NOLINT(bugprone-exception-escape)
{
    // Unplugging writes to the control file, so it has to happen while the file system still runs.
    for (int n = 0; n < static_cast<int>(std::size(plugged_)); ++n) {
        if (plugged_[n].in) {
            unplug(n);
        }
    }
    g_object_unref(testbed_); // removes its folder and unsets UMOCKDEV_DIR
    stopFileSystem();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void EvdevBed::stopFileSystem()
{
    // The guard matters: kill() with -1 would signal every process this user may signal.
    if (fs_ > 0) {
        ::kill(fs_, SIGTERM); // unmounts on its way out
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Zero means still running. Once the loop ends, the child is reaped and leaves no zombie.
        while (::waitpid(fs_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(fs_, SIGKILL); // fusermount3 still unmounts (auto_unmount)
                ::waitpid(fs_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        fs_ = -1;
    }
    // A fallback for a mount that outlived its server; -z detaches it even while something still
    // uses it.
    if (mounted(mount_)) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("fusermount3", "fusermount3", "-u", "-z", mount_.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

// Each command is one write() on a freshly opened file, and a failed or short write counts as a
// refusal. Callers supply the closing newline.
void EvdevBed::control(const std::string& line)
{
    const int fd = ::open((mount_ + "/control").c_str(), O_WRONLY | O_CLOEXEC);
    const bool ok =
        fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0) {
        ::close(fd);
    }
    if (!ok) {
        throw std::runtime_error("vistrel-evdevfs refused: " + line);
    }
}

std::string EvdevBed::sysPath(int number) const
{
    return "/sys/devices/virtual/input/input" + std::to_string(number);
}

// The path as a redirected program sees it; to reach the real entry, put root_ in front.
std::string EvdevBed::node(int number) const
{
    return "/dev/input/event" + std::to_string(number);
}

int EvdevBed::plug(const EvdevDeviceSetup& setup)
{
    int n = 0;
    // With 0 and 2 in use this stops at 1. The limit is tested before the next slot is read, so a
    // full table throws.
    while (plugged_[n].in) {
        if (++n == static_cast<int>(std::size(plugged_))) {
            throw std::runtime_error("too many devices");
        }
    }
    // With the default range this gives "0:0:65535,1:0:65535,2:0:65535", as code, minimum and
    // maximum for each axis.
    const std::string axes = [&] {
        std::string list;
        for (int code : {ABS_X, ABS_Y, ABS_Z}) {
            list += (list.empty() ? "" : ",") + std::to_string(code) + ":" +
                    std::to_string(setup.minimum) + ":" + std::to_string(setup.maximum);
        }
        return list;
    }();
    // The 3 is the bus type, given to udev below as 0003. Ids are in hex, axes and button code in
    // decimal, and the name comes last since it may contain spaces.
    control("add " + std::to_string(n) + " 3 " + hex4(setup.vendor) + " " + hex4(setup.product) +
            " " + hex4(setup.version) + " " + axes + " " +
            (setup.button ? std::to_string(BTN_TRIGGER) : std::string("-")) + " " + setup.name +
            "\n");
    const std::string file = mount_ + "/event" + std::to_string(n);
    // Stays open until unplug(); move() sends its reports through it.
    plugged_[n].writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    plugged_[n].in = true;
    plugged_[n].button = setup.button;

    // Device 2 becomes "13:66".
    const std::string minor = "13:" + std::to_string(kFirstEventMinor + n);
    if (!udev_) {
        // Only the node, and its device number for stat() as umockdev keeps them.
        fs::create_directories(root_ + "/dev/.node");
        // The link's target is the number itself, not a path, and its name is the node's with the
        // slash after "input" turned into an underscore.
        fs::create_symlink(minor, root_ + "/dev/.node/input_event" + std::to_string(n));
        fs::create_symlink(file, root_ + node(n));
        return n;
    }
    // udev's view: the input device with its capabilities, and its event node. A device
    // with X, Y and Z and no key is what udev calls an accelerometer.
    const std::string input = sysPath(n);
    const std::string product = hex4(setup.vendor) + "/" + hex4(setup.product);
    const char* cls = setup.button ? "ID_INPUT_JOYSTICK" : "ID_INPUT_ACCELEROMETER";
    // Capabilities are hex bit masks. "b" is 1 + 2 + 8: sync, key and absolute events; "9" leaves
    // out the keys. "7" is the axes 0 to 2. The key mask lists 64-bit words, highest first:
    // BTN_TRIGGER is 288 = 4 * 64 + 32, so bit 32 of the fifth word is set.
    umockdev_testbed_add_device(
        testbed_, "input", ("virtual/input/input" + std::to_string(n)).c_str(), nullptr,
        // sysfs attributes
        "name", setup.name.c_str(), "id/bustype", "0003", "id/vendor", hex4(setup.vendor).c_str(),
        "id/product", hex4(setup.product).c_str(), "id/version", hex4(setup.version).c_str(),
        "capabilities/ev", setup.button ? "b" : "9", "capabilities/abs", "7", "capabilities/key",
        setup.button ? "100000000 0 0 0 0" : "0", "properties", "0", nullptr,
        // udev properties
        "PRODUCT", ("3/" + product).c_str(), "NAME", ("\"" + setup.name + "\"").c_str(), "ID_INPUT",
        "1", cls, "1", nullptr);
    // The node exists before udev tells about it, as on a real machine.
    fs::create_symlink(file, root_ + node(n));
    // Added as a child of the input device, so its path is the one unplug() builds again. The
    // number in "dev" must agree with MAJOR and MINOR.
    umockdev_testbed_add_device(
        testbed_, "input", ("event" + std::to_string(n)).c_str(), input.c_str(), "dev",
        minor.c_str(), nullptr, "DEVNAME", node(n).c_str(), "MAJOR", "13", "MINOR",
        std::to_string(kFirstEventMinor + n).c_str(), "ID_INPUT", "1", cls, "1", "ID_VENDOR_ID",
        hex4(setup.vendor).c_str(), "ID_MODEL_ID", hex4(setup.product).c_str(), nullptr);
    return n;
}

void EvdevBed::unplug(int number)
{
    Plugged& p = plugged_[number];
    if (!p.in) {
        return;
    }
    // As the kernel does it: the device goes (readers get ENODEV), then udev says so and
    // the node disappears.
    ::close(p.writer);
    // Cleared before the command is sent: if that throws, the slot is already free and the writer
    // is not closed a second time.
    p = Plugged{};
    control("remove " + std::to_string(number) + "\n");
    std::error_code ignored;
    if (!udev_) {
        fs::remove(root_ + node(number), ignored);
        fs::remove(root_ + "/dev/.node/input_event" + std::to_string(number), ignored);
        return;
    }
    // Child before parent, the reverse of plug(). Each removal is announced while the device still
    // exists in the testbed.
    const std::string event = sysPath(number) + "/event" + std::to_string(number);
    umockdev_testbed_uevent(testbed_, event.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, event.c_str());
    umockdev_testbed_uevent(testbed_, sysPath(number).c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, sysPath(number).c_str());
    fs::remove(root_ + node(number), ignored);
}

void EvdevBed::setReadable(int number, bool readable)
{
    control((readable ? "allow " : "deny ") + std::to_string(number) + "\n");
}

EvdevBed::Reads EvdevBed::reads(int number) const
{
    std::FILE* stats = std::fopen((mount_ + "/stats").c_str(), "r");
    Reads r;
    // Without the stats file both counts are zero, as they are for a device that has no line in
    // it.
    if (!stats) {
        return r;
    }
    int n = -1;
    unsigned long calls = 0, taken = 0;
    // A line reads number, calls, taken: "3 120 45" means 45 of 120 reads on event3 returned
    // events. The first line of another form, or the end, stops the loop.
    while (std::fscanf(stats, "%d %lu %lu", &n, &calls, &taken) == 3) {
        if (n == number) {
            r = Reads{calls, taken};
        }
    }
    std::fclose(stats);
    return r;
}

void EvdevBed::move(int number, int x, int y, int z)
{
    const Plugged& p = plugged_[number];
    if (!p.in) {
        // The wave in bed_main.cpp relies on this exception to stop when its device has gone.
        throw std::runtime_error("no device at event" + std::to_string(number));
    }
    // Room for three axes, the button and the closing sync; a buttonless device uses four.
    // Timestamps stay zero.
    input_event report[5] = {};
    int n = 0;
    report[n++] = input_event{{}, EV_ABS, ABS_X, x};
    report[n++] = input_event{{}, EV_ABS, ABS_Y, y};
    report[n++] = input_event{{}, EV_ABS, ABS_Z, z};
    if (p.button) {
        report[n++] = input_event{{}, EV_KEY, BTN_TRIGGER, 0};
    }
    // Readers treat the events up to this one as a single change of position.
    report[n++] = input_event{{}, EV_SYN, SYN_REPORT, 0};
    const auto size = static_cast<ssize_t>(n * sizeof(input_event));
    // One write() carries the whole report, and a partial one counts as a failure.
    if (::write(p.writer, report, static_cast<std::size_t>(size)) != size) {
        throw std::runtime_error("write to event" + std::to_string(number) + " failed");
    }
}

} // namespace vistrel::testing
