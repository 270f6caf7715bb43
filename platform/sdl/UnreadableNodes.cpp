/*
 * Finds event nodes that may belong to a joystick but that this process lacks permission to open.
 * The scan gathers the node names, sorts them and tries to open each one; only a node refused for
 * lack of permission has its axes looked up in sysfs. Nothing is kept between calls, so each call
 * reflects the permissions of that moment.
 */
#include "platform/sdl/UnreadableNodes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/input.h>
#include <sstream>
#include <unistd.h>

namespace vistrel::platform::sdl {
namespace {

constexpr const char* kFolder = "/dev/input";

// The device's absolute axes as sysfs lists them: hexadecimal words, the lowest last.
// Empty when sysfs does not tell (no sysfs, as in some containers).
std::vector<unsigned long long> absoluteAxes(const std::string& node)
{
    // event5 under the input device it belongs to, whose capabilities these are.
    for (const char* up : {"/device/capabilities/abs", "/../capabilities/abs"}) {
        std::ifstream in("/sys/class/input/" + node + up);
        std::string word;
        std::vector<unsigned long long> words;
        while (in >> word) {
            // Inserting at the front turns the order round, so words[0] holds codes 0 to 63: "100
            // 3" becomes {0x3, 0x100}.
            words.insert(words.begin(), std::strtoull(word.c_str(), nullptr, 16));
        }
        if (!words.empty()) {
            return words;
        }
    }
    return {};
}

bool hasAxis(const std::vector<unsigned long long>& words, unsigned code)
{
    // ABS_MT_SLOT, 47, is bit 47 of word 0. A code past the last word counts as absent.
    const std::size_t index = code / 64;
    return index < words.size() && ((words[index] >> (code % 64)) & 1ULL) != 0;
}

// X, Y and Z, and not a touch surface.
bool mayBeJoystick(const std::string& node)
{
    const auto axes = absoluteAxes(node);
    // Without a report the node is still named, since nothing rules a joystick out.
    if (axes.empty()) {
        return true;
    }
    return hasAxis(axes, ABS_X) && hasAxis(axes, ABS_Y) && hasAxis(axes, ABS_Z) &&
           !hasAxis(axes, ABS_MT_SLOT);
}

bool isEventNode(const char* name)
{
    return std::strncmp(name, "event", 5) == 0 &&
           std::all_of(name + 5, name + std::strlen(name),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "Permission denied" as it reads after a colon.
std::string reasonText(int error)
{
    std::string text = std::strerror(error);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

int eventNumber(const std::string& name)
{
    return std::atoi(name.c_str() + 5);
}

} // namespace

std::vector<std::string> unreadableJoystickNodes()
{
    DIR* folder = ::opendir(kFolder);
    if (folder == nullptr) {
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        if (isEventNode(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    // readdir gives no useful order, and sorting by text would put event10 before event9.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return eventNumber(a) < eventNumber(b);
    });
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::string path = std::string(kFolder) + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        // Saved at once, because the sysfs lookup below opens files and may overwrite errno. Other
        // errors, such as a node that has just vanished, are passed over.
        const int error = errno;
        if ((error == EACCES || error == EPERM) && mayBeJoystick(name)) {
            found.push_back(path + ": " + reasonText(error));
        }
    }
    return found;
}

} // namespace vistrel::platform::sdl
