// Reaction of the step controller, end to end: a virtual head tracker's Z is pushed past
// Zmax and the time until the first F11 press reaches an independent X client is taken;
// then the keys of the whole walk are counted, and the same back inside the band with F12.
// Z control is switched on with the hotkey, as a user would.
//
// Usage: vistrel-bench-reaction [--crossings N] [--above Z] [--inside Z] [--keys K]
//                               [--bed EVDEV_BED] -- PROGRAM [ARGS...]
// PROGRAM reads device lines on its standard input ("plug", "axes X Y Z"); with --bed it is
// the program as it ships instead, and its head tracker an emulated kernel event node
// (tests/support's vistrel-evdev-bed, started here), the road a real device takes. Its
// settings file must put the output range and mode so that input Z `above` walks K steps up
// with F11 and `inside` walks them back with F12. Prints one line per crossing, then
// "result NAME VALUE" lines; exit status 1 when a key was missing or extra.
#include "bench/app/Child.h"
#include "bench/app/XClient.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vistrel::bench;
using std::chrono::milliseconds;

constexpr std::uint32_t kF7 = 0xffc4;
constexpr std::uint32_t kF11 = 0xffc8;
constexpr std::uint32_t kF12 = 0xffc9;
// Longer than two controller ticks: a key still to come would have come by then.
constexpr milliseconds kQuiet{50};

struct Options
{
    int crossings = 200;
    int above = 61000;
    int inside = 35000;
    int keys = 6;
    std::string bed;
    std::vector<std::string> program;
};

// The emulated input devices' process: one command a line, each answered "ok ..." or
// "error ...". Ended (SIGTERM, then waited for) with this object.
class Bed
{
public:
    explicit Bed(const std::string& exe)
    {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe for the device bed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
        std::string ready;
        try {
            ready = readLine();
        } catch (const std::exception&) {
            end();
            throw;
        }
        if (ready.rfind("ready UMOCKDEV_DIR=", 0) != 0 ||
            ready.find(" LD_PRELOAD=") == std::string::npos) {
            end();
            throw std::runtime_error("device bed: " + ready);
        }
        // "ready UMOCKDEV_DIR=<dir> LD_PRELOAD=<preloads>": what the program needs to see it.
        const auto preload = ready.find(" LD_PRELOAD=");
        root_ = ready.substr(std::strlen("ready UMOCKDEV_DIR="),
                             preload - std::strlen("ready UMOCKDEV_DIR="));
        preload_ = ready.substr(preload + std::strlen(" LD_PRELOAD="));
    }
    ~Bed() { end(); }
    Bed(const Bed&) = delete;
    Bed& operator=(const Bed&) = delete;

    // Sends one command and returns what follows "ok"; throws on an error or no answer.
    std::string command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("the device bed is gone");
        }
        const std::string answer = readLine();
        if (answer.rfind("ok", 0) != 0) {
            throw std::runtime_error("device bed, " + line + ": " + answer);
        }
        return answer.size() > 3 ? answer.substr(3) : std::string();
    }
    const std::string& root() const { return root_; }
    const std::string& preload() const { return preload_; }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string root_;
    std::string preload_;

    void end()
    {
        ::close(to_);
        ::close(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    std::string readLine()
    {
        std::string line;
        for (;;) {
            pollfd p{from_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 10000);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            char c = 0;
            if (ready <= 0 || ::read(from_, &c, 1) != 1) {
                throw std::runtime_error("no answer from the device bed");
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
    }
};

std::string axesLine(int inputZ)
{
    // The device reports Z the other way round: the program's input Z is 65535 minus it.
    return "axes 32767 32767 " + std::to_string(65535 - inputZ);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Counts the keys of one walk; the first one's arrival is returned through `first`.
struct Walk
{
    int wanted = 0;
    int other = 0;
    int extra = 0;
    std::optional<Clock::time_point> first;
};

Walk takeWalk(XClient& x, std::uint32_t keysym, int keys)
{
    Walk walk;
    while (walk.wanted < keys) {
        const auto key = x.nextKey(Clock::now() + std::chrono::seconds(1));
        if (!key) {
            return walk;
        }
        if (!walk.first) {
            walk.first = key->at;
        }
        ++(key->keysym == keysym ? walk.wanted : walk.other);
    }
    while (const auto key = x.nextKey(Clock::now() + kQuiet)) {
        ++walk.extra;
    }
    return walk;
}

bool parse(int argc, char* argv[], Options& o)
{
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--crossings") == 0) {
            o.crossings = std::max(1, value);
        } else if (std::strcmp(argv[i], "--above") == 0) {
            o.above = value;
        } else if (std::strcmp(argv[i], "--inside") == 0) {
            o.inside = value;
        } else if (std::strcmp(argv[i], "--keys") == 0) {
            o.keys = value;
        } else if (std::strcmp(argv[i], "--bed") == 0) {
            o.bed = argv[i + 1];
        } else {
            return false;
        }
    }
    if (i + 1 >= argc || std::strcmp(argv[i], "--") != 0) {
        return false;
    }
    o.program.assign(argv + i + 1, argv + argc);
    return true;
}

int measure(const Options& o)
{
    XClient x;
    std::optional<Bed> bed;
    std::string node;
    if (!o.bed.empty()) {
        bed.emplace(o.bed);
        node = bed->command("plug buttonless");
        // Only the program sees the devices.
        ::setenv("UMOCKDEV_DIR", bed->root().c_str(), 1);
        ::setenv("LD_PRELOAD", bed->preload().c_str(), 1);
    }
    Child program(o.program, !bed);
    ::unsetenv("UMOCKDEV_DIR");
    ::unsetenv("LD_PRELOAD");
    // Leans the head to input Z: a line to the program, or a report written to the node.
    const std::function<void(int)> lean = [&](int inputZ) {
        if (bed) {
            bed->command("move " + node + " 32767 32767 " + std::to_string(65535 - inputZ));
        } else {
            program.writeLine(axesLine(inputZ));
        }
    };
    if (!x.waitTrayIcon(program.pid(), Clock::now() + std::chrono::seconds(10))) {
        std::fprintf(stderr, "no tray icon within 10 s\n");
        return 2;
    }
    if (!bed) {
        program.writeLine("plug");
    }
    lean(o.inside);
    if (!x.openKeyWindow("vistrel-bench-keys", Clock::now() + std::chrono::seconds(5))) {
        std::fprintf(stderr, "the key window did not show\n");
        return 2;
    }
    // The start-up timer hides the windows after 100 ms; only then is the program in the tray.
    std::this_thread::sleep_for(milliseconds(500));
    // The smoothing level set in the Tweak window is in force only once the Indicators window
    // has been shown; until then the mean runs over all 64 slots and lags the head by tens of
    // milliseconds. Shown and hidden again from the tray, as a user would.
    for (int click = 0; click < 2; ++click) {
        x.clickTrayIcon();
        std::this_thread::sleep_for(milliseconds(500));
    }
    x.tapKey(kF7);
    std::this_thread::sleep_for(milliseconds(300));
    x.focusKeyWindow();
    while (x.nextKey(Clock::now() + milliseconds(100))) {
    }

    std::mt19937 random(7);
    // Crossings land at every phase of the controller's 20 ms tick.
    std::uniform_int_distribution<int> pauseUs(0, 40000);
    std::vector<double> latencyMs;
    int missing = 0;
    int extra = 0;
    for (int n = 1; n <= o.crossings; ++n) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        const Clock::time_point crossed = Clock::now();
        lean(o.above);
        const Walk up = takeWalk(x, kF11, o.keys);
        lean(o.inside);
        const Walk down = takeWalk(x, kF12, o.keys);

        missing += (o.keys - up.wanted) + (o.keys - down.wanted);
        extra += up.other + up.extra + down.other + down.extra;
        if (!up.first || up.wanted < o.keys || down.wanted < o.keys) {
            std::fprintf(stderr, "crossing %d: %d of %d F11 and %d of %d F12 arrived\n", n,
                         up.wanted, o.keys, down.wanted, o.keys);
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(*up.first - crossed).count();
        latencyMs.push_back(ms);
        std::printf("crossing %d: first F11 after %.2f ms\n", n, ms);
    }
    x.tapKey(kF7);

    if (!latencyMs.empty()) {
        std::printf("result reaction_p50_ms %.2f\n", percentile(latencyMs, 50));
        std::printf("result reaction_p99_ms %.2f\n", percentile(latencyMs, 99));
        std::printf("result reaction_max_ms %.2f\n", percentile(latencyMs, 100));
    }
    std::printf("result crossings %zu\n", latencyMs.size());
    std::printf("result keys_missing %d\n", missing);
    std::printf("result keys_extra %d\n", extra);
    return missing == 0 && extra == 0 && static_cast<int>(latencyMs.size()) == o.crossings ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: vistrel-bench-reaction [--crossings N] [--above Z] "
                             "[--inside Z] [--keys K] [--bed EVDEV_BED] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    try {
        return measure(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vistrel-bench-reaction: %s\n", error.what());
        return 2;
    }
}
