// A file system of emulated kernel input devices: each file eventN behaves like an evdev
// node. Every open file has its own queue and reads whole packets (up to SYN_REPORT); a
// full queue is emptied and marked with SYN_DROPPED; poll says readable only with a packet
// queued; the EVIOCG* ioctls answer from the device's state; input_event records written
// to a node are injected as the device's own. Devices come and go through lines written
// to the file "control":
//   add N BUSTYPE VENDOR PRODUCT VERSION ABS KEYS NAME...   (numbers in hex; ABS is
//       CODE:MIN:MAX,... and KEYS CODE,... in decimal, "-" for none)
//   remove N
//   deny N / allow N    (whether the node opens for reading: a user without the rights)
// The file "stats" has a line "N READS TAKEN" per device: read() calls on its files, and
// those that returned events; a test sees from it that a reader has taken a report.
// A removed device's open files read ENODEV and poll as hung up, as the kernel's do.
// Usage: vistrel-evdevfs MOUNTPOINT [FOLDER...] (stays in the foreground; SIGTERM unmounts);
// the folders are removed at the end, so a test that dies leaves nothing behind.
#define FUSE_USE_VERSION 35
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fuse.h>
#include <linux/input.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <vector>

namespace {

// What the kernel gives a device of a few axes: room for eight packets.
constexpr std::size_t kQueueEvents = 64;

struct Client;

struct Device
{
    int number = 0;
    input_id id{};
    std::string name;
    std::map<int, input_absinfo> abs;
    std::set<int> keys;
    std::set<int> keysDown;
    std::vector<input_event> packet; // written since the last SYN_REPORT
    std::set<Client*> clients;
    bool removed = false;
    bool denied = false;     // opening for reading fails with EACCES
    unsigned long reads = 0; // read() calls on its open files
    unsigned long taken = 0; // of those, the ones that returned events
};

struct Client
{
    std::shared_ptr<Device> device;
    std::deque<input_event> queue;
    std::size_t packetEnd = 0; // events in the queue that belong to whole packets
    fuse_pollhandle* poll = nullptr;
};

std::mutex lock;
std::condition_variable arrived;
std::map<int, std::shared_ptr<Device>> devices;

void notify(Client& c)
{
    if (c.poll) {
        fuse_notify_poll(c.poll);
        fuse_pollhandle_destroy(c.poll);
        c.poll = nullptr;
    }
}

void deliver(Client& c, const std::vector<input_event>& packet)
{
    for (const input_event& e : packet) {
        if (c.queue.size() + 1 >= kQueueEvents) {
            // Like the kernel: drop what the reader has not taken and say so.
            c.queue.clear();
            input_event dropped = e;
            dropped.type = EV_SYN;
            dropped.code = SYN_DROPPED;
            dropped.value = 0;
            c.queue.push_back(dropped);
            c.packetEnd = 1;
        }
        c.queue.push_back(e);
    }
    c.packetEnd = c.queue.size();
    notify(c);
}

void inject(Device& d, input_event e)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    e.input_event_sec = now.tv_sec;
    e.input_event_usec = now.tv_usec;
    if (e.type == EV_ABS) {
        auto axis = d.abs.find(e.code);
        if (axis == d.abs.end()) {
            return;
        }
        e.value = std::clamp(e.value, axis->second.minimum, axis->second.maximum);
        if (axis->second.value == e.value) {
            return; // the kernel passes on changes only
        }
        axis->second.value = e.value;
    } else if (e.type == EV_KEY) {
        if (!d.keys.count(e.code)) {
            return;
        }
        if (e.value != 0) {
            d.keysDown.insert(e.code);
        } else {
            d.keysDown.erase(e.code);
        }
    }
    if (e.type == EV_SYN && e.code == SYN_REPORT) {
        if (d.packet.empty()) {
            return; // an empty packet is never sent
        }
        d.packet.push_back(e);
        for (Client* c : d.clients) {
            deliver(*c, d.packet);
        }
        d.packet.clear();
        arrived.notify_all();
        return;
    }
    if (e.type != EV_SYN) {
        d.packet.push_back(e);
    }
}

int deviceNumber(const char* path)
{
    int n = -1;
    char tail = 0;
    if (std::sscanf(path, "/event%d%c", &n, &tail) != 1 || n < 0) {
        return -1;
    }
    return n;
}

std::shared_ptr<Device> findDevice(const char* path)
{
    const int n = deviceNumber(path);
    auto it = devices.find(n);
    return it == devices.end() ? nullptr : it->second;
}

bool parseAdd(std::istringstream& in, Device& d)
{
    std::string abs, keys;
    unsigned bus = 0, vendor = 0, product = 0, version = 0;
    in >> std::dec >> d.number >> std::hex >> bus >> vendor >> product >> version >> std::dec >>
        abs >> keys;
    if (!in) {
        return false;
    }
    d.id = input_id{static_cast<__u16>(bus), static_cast<__u16>(vendor),
                    static_cast<__u16>(product), static_cast<__u16>(version)};
    std::getline(in >> std::ws, d.name);
    if (abs != "-") {
        std::istringstream list(abs);
        for (std::string item; std::getline(list, item, ',');) {
            input_absinfo info{};
            int code = -1;
            if (std::sscanf(item.c_str(), "%d:%d:%d", &code, &info.minimum, &info.maximum) != 3 ||
                code < 0 || code > ABS_MAX) {
                return false;
            }
            info.value = info.minimum;
            d.abs[code] = info;
        }
    }
    if (keys != "-") {
        std::istringstream list(keys);
        for (std::string item; std::getline(list, item, ',');) {
            const int code = std::atoi(item.c_str());
            if (code <= 0 || code > KEY_MAX) {
                return false;
            }
            d.keys.insert(code);
        }
    }
    return d.number >= 0 && !d.name.empty();
}

int control(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "add") {
        auto d = std::make_shared<Device>();
        if (!parseAdd(in, *d) || devices.count(d->number)) {
            return -EINVAL;
        }
        devices[d->number] = d;
        return 0;
    }
    if (verb == "remove") {
        int n = -1;
        in >> n;
        auto it = devices.find(n);
        if (it == devices.end()) {
            return -ENOENT;
        }
        it->second->removed = true;
        for (Client* c : it->second->clients) {
            notify(*c);
        }
        devices.erase(it);
        arrived.notify_all();
        return 0;
    }
    if (verb == "deny" || verb == "allow") {
        int n = -1;
        in >> n;
        auto it = devices.find(n);
        if (it == devices.end()) {
            return -ENOENT;
        }
        it->second->denied = verb == "deny";
        return 0;
    }
    return -EINVAL;
}

void* fsInit(fuse_conn_info*, fuse_config* cfg)
{
    cfg->direct_io = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    return nullptr;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info*)
{
    std::lock_guard guard(lock);
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, "/control") == 0) {
        st->st_mode = S_IFREG | 0200;
        st->st_nlink = 1;
        return 0;
    }
    if (std::strcmp(path, "/stats") == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        return 0;
    }
    if (auto d = findDevice(path)) {
        st->st_mode = S_IFREG | (d->denied ? 0200 : 0660);
        st->st_nlink = 1;
        return 0;
    }
    return -ENOENT;
}

int fsReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    std::lock_guard guard(lock);
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buf, "control", nullptr, 0, fuse_fill_dir_flags{});
    fill(buf, "stats", nullptr, 0, fuse_fill_dir_flags{});
    for (const auto& [n, d] : devices) {
        fill(buf, ("event" + std::to_string(n)).c_str(), nullptr, 0, fuse_fill_dir_flags{});
    }
    return 0;
}

int fsTruncate(const char* path, off_t, fuse_file_info*)
{
    return std::strcmp(path, "/control") == 0 ? 0 : -EINVAL;
}

int fsOpen(const char* path, fuse_file_info* fi)
{
    std::lock_guard guard(lock);
    fi->direct_io = 1;
    fi->nonseekable = 1;
    if (std::strcmp(path, "/control") == 0 || std::strcmp(path, "/stats") == 0) {
        fi->fh = 0;
        return 0;
    }
    auto d = findDevice(path);
    if (!d) {
        return -ENOENT;
    }
    if (d->denied && (fi->flags & O_ACCMODE) != O_WRONLY) {
        return -EACCES;
    }
    auto* c = new Client;
    c->device = d;
    d->clients.insert(c);
    fi->fh = reinterpret_cast<std::uint64_t>(c);
    return 0;
}

// The reader of an open node, kept by the file system in the open file's integer handle.
Client* clientOf(const fuse_file_info* fi)
{
    return reinterpret_cast<Client*>(fi->fh); // NOLINT(performance-no-int-to-ptr): FUSE's handle
}

int fsRelease(const char*, fuse_file_info* fi)
{
    auto* c = clientOf(fi);
    if (!c) {
        return 0;
    }
    std::lock_guard guard(lock);
    c->device->clients.erase(c);
    if (c->poll) {
        fuse_pollhandle_destroy(c->poll);
    }
    delete c;
    return 0;
}

int readStats(char* buf, std::size_t size, off_t offset)
{
    std::lock_guard guard(lock);
    std::string text;
    for (const auto& [n, d] : devices) {
        text += std::to_string(n) + " " + std::to_string(d->reads) + " " +
                std::to_string(d->taken) + "\n";
    }
    if (offset >= static_cast<off_t>(text.size())) {
        return 0;
    }
    const std::size_t n = std::min(size, text.size() - static_cast<std::size_t>(offset));
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a read hands bytes, not a string
    std::memcpy(buf, text.data() + offset, n);
    return static_cast<int>(n);
}

int fsRead(const char* path, char* buf, std::size_t size, off_t offset, fuse_file_info* fi)
{
    auto* c = clientOf(fi);
    if (!c) {
        return std::strcmp(path, "/stats") == 0 ? readStats(buf, size, offset) : -EINVAL;
    }
    if (size < sizeof(input_event)) {
        return -EINVAL;
    }
    std::unique_lock guard(lock);
    ++c->device->reads;
    for (;;) {
        if (c->device->removed) {
            return -ENODEV;
        }
        if (c->packetEnd > 0) {
            break;
        }
        if (fi->flags & O_NONBLOCK) {
            return -EAGAIN;
        }
        arrived.wait(guard);
    }
    ++c->device->taken;
    const std::size_t n = std::min(size / sizeof(input_event), c->packetEnd);
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(buf + i * sizeof(input_event), &c->queue.front(), sizeof(input_event));
        c->queue.pop_front();
    }
    c->packetEnd -= n;
    return static_cast<int>(n * sizeof(input_event));
}

int fsWrite(const char* path, const char* buf, std::size_t size, off_t, fuse_file_info* fi)
{
    std::lock_guard guard(lock);
    if (std::strcmp(path, "/control") == 0) {
        std::istringstream lines(std::string(buf, size));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) {
                if (const int rc = control(line); rc != 0) {
                    return rc;
                }
            }
        }
        return static_cast<int>(size);
    }
    auto* c = clientOf(fi);
    if (!c || size % sizeof(input_event) != 0) {
        return -EINVAL;
    }
    if (c->device->removed) {
        return -ENODEV;
    }
    for (std::size_t at = 0; at < size; at += sizeof(input_event)) {
        input_event e;
        std::memcpy(&e, buf + at, sizeof e);
        inject(*c->device, e);
    }
    return static_cast<int>(size);
}

int fsPoll(const char*, fuse_file_info* fi, fuse_pollhandle* ph, unsigned* revents)
{
    auto* c = clientOf(fi);
    std::lock_guard guard(lock);
    if (!c) {
        if (ph) {
            fuse_pollhandle_destroy(ph);
        }
        *revents = POLLOUT;
        return 0;
    }
    if (ph) {
        if (c->poll) {
            fuse_pollhandle_destroy(c->poll);
        }
        c->poll = ph;
    }
    *revents = c->device->removed ? (POLLHUP | POLLERR) : POLLOUT;
    if (c->packetEnd > 0) {
        *revents |= POLLIN | POLLRDNORM;
    }
    return 0;
}

// Copies a bit map of the given codes, as much as fits; the byte count, as the kernel's.
int bits(void* data, std::size_t len, const std::vector<int>& codes, int max)
{
    const std::size_t bytes = std::min(len, static_cast<std::size_t>((max / 64 + 1) * 8));
    auto* out = static_cast<unsigned char*>(data);
    std::memset(out, 0, len);
    for (int code : codes) {
        if (static_cast<std::size_t>(code / 8) < bytes) {
            out[code / 8] |= static_cast<unsigned char>(1u << (code % 8));
        }
    }
    return static_cast<int>(bytes);
}

int fsIoctl(const char*, unsigned int cmd, void*, fuse_file_info* fi, unsigned int, void* data)
{
    auto* c = clientOf(fi);
    if (!c) {
        return -ENOTTY;
    }
    std::lock_guard guard(lock);
    Device& d = *c->device;
    if (d.removed) {
        return -ENODEV;
    }
    if (_IOC_TYPE(cmd) != 'E') {
        return -EINVAL;
    }
    const std::size_t len = _IOC_SIZE(cmd);
    const unsigned nr = _IOC_NR(cmd);
    std::vector<int> codes;
    switch (cmd) {
    case EVIOCGVERSION:
        *static_cast<int*>(data) = EV_VERSION;
        return 0;
    case EVIOCGID:
        std::memcpy(data, &d.id, sizeof d.id);
        return 0;
    case EVIOCGRAB:
    case EVIOCSCLOCKID:
        return 0;
    case EVIOCGEFFECTS:
        *static_cast<int*>(data) = 0;
        return 0;
    default:
        break;
    }
    if (_IOC_DIR(cmd) != _IOC_READ) {
        return -EINVAL;
    }
    if (nr == _IOC_NR(EVIOCGNAME(0))) {
        const std::size_t n = std::min(len, d.name.size() + 1);
        std::memcpy(data, d.name.c_str(), n);
        return static_cast<int>(n);
    }
    if (nr == _IOC_NR(EVIOCGPHYS(0)) || nr == _IOC_NR(EVIOCGUNIQ(0))) {
        return -ENOENT;
    }
    if (nr == _IOC_NR(EVIOCGPROP(0))) {
        return bits(data, len, {}, INPUT_PROP_MAX);
    }
    if (nr == _IOC_NR(EVIOCGKEY(0))) {
        return bits(data, len, {d.keysDown.begin(), d.keysDown.end()}, KEY_MAX);
    }
    if (nr == _IOC_NR(EVIOCGLED(0)) || nr == _IOC_NR(EVIOCGSND(0)) || nr == _IOC_NR(EVIOCGSW(0))) {
        return bits(data, len, {}, KEY_MAX);
    }
    if (nr >= _IOC_NR(EVIOCGABS(0)) && nr < _IOC_NR(EVIOCGABS(0)) + ABS_CNT &&
        len == sizeof(input_absinfo)) {
        if (d.abs.empty()) {
            return -EINVAL;
        }
        auto axis = d.abs.find(static_cast<int>(nr - _IOC_NR(EVIOCGABS(0))));
        const input_absinfo info = axis == d.abs.end() ? input_absinfo{} : axis->second;
        std::memcpy(data, &info, sizeof info);
        return 0;
    }
    if (nr == _IOC_NR(EVIOCGBIT(0, 0))) {
        codes.push_back(EV_SYN);
        if (!d.keys.empty()) {
            codes.push_back(EV_KEY);
        }
        if (!d.abs.empty()) {
            codes.push_back(EV_ABS);
        }
        return bits(data, len, codes, EV_MAX);
    }
    if (nr == _IOC_NR(EVIOCGBIT(EV_KEY, 0))) {
        return bits(data, len, {d.keys.begin(), d.keys.end()}, KEY_MAX);
    }
    if (nr == _IOC_NR(EVIOCGBIT(EV_ABS, 0))) {
        for (const auto& [code, info] : d.abs) {
            codes.push_back(code);
        }
        return bits(data, len, codes, ABS_MAX);
    }
    if (nr > _IOC_NR(EVIOCGBIT(0, 0)) && nr <= _IOC_NR(EVIOCGBIT(EV_MAX, 0))) {
        return bits(data, len, {}, KEY_MAX); // a type the device does not have
    }
    return -EINVAL;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: vistrel-evdevfs MOUNTPOINT [FOLDER...]\n", stderr);
        return 2;
    }
    fuse_operations ops{};
    ops.init = fsInit;
    ops.getattr = fsGetattr;
    ops.readdir = fsReaddir;
    ops.truncate = fsTruncate;
    ops.open = fsOpen;
    ops.release = fsRelease;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.poll = fsPoll;
    ops.ioctl = fsIoctl;
    // auto_unmount: fusermount3 unmounts even when this process is killed outright. (This
    // libfuse's "Ignoring invalid max threads value" on start is about its own default.)
    char* args[] = {argv[0],
                    const_cast<char*>("-f"),
                    const_cast<char*>("-o"),
                    const_cast<char*>("auto_unmount"),
                    argv[1],
                    nullptr};
    const int status = fuse_main(5, args, &ops, nullptr);
    for (int i = 2; i < argc; ++i) {
        std::error_code ignored;
        std::filesystem::remove_all(argv[i], ignored);
    }
    return status;
}
