// The emulated input devices for scripts: sets the bed up, prints
//   ready UMOCKDEV_DIR=<dir> LD_PRELOAD=<preloads>
// (the environment a program needs to see the devices), then takes one command a line on
// stdin and answers each with "ok ..." or "error ...":
//   plug [buttonless] [VENDOR PRODUCT]   -> ok N          (numbers in hex)
//   move N X Y Z                         -> ok
//   unplug N                             -> ok
//   deny N                               -> ok /dev/input/eventN  (this user may not read it)
//   wave N [PERIOD_MS]                   -> ok          (a head moving by itself: a report
//                                           every PERIOD_MS, default 4, until "still")
//   still                                -> ok
//   sent                                 -> ok COUNT    (the reports written to the node since
//                                           the last "wave"; a reader's costs per report)
// Ends, taking everything down, at the end of its input or on SIGTERM/SIGINT.
#include "EvdevBed.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

using vistrel::testing::EvdevBed;
using vistrel::testing::EvdevDeviceSetup;

namespace {

// The head that moves by itself: circles, leaning in and out, one report a period, driven
// by a timer of this loop so the reader sees the reports come from outside.
struct Wave
{
    int timer = -1;
    int node = -1;
    long reports = 0; // periods gone by: the wave's clock
    long sent = 0;    // reports written
    int periodMs = 4;

    void start(int n, int period)
    {
        node = n;
        periodMs = period;
        reports = 0;
        sent = 0;
        const long ns = period * 1000000L;
        const itimerspec every{{ns / 1000000000L, ns % 1000000000L},
                               {ns / 1000000000L, ns % 1000000000L}};
        timerfd_settime(timer, 0, &every, nullptr);
    }
    void stop()
    {
        node = -1;
        const itimerspec off{};
        timerfd_settime(timer, 0, &off, nullptr);
    }
    // One report however many periods went by: a late writer sends the newest position.
    void report(EvdevBed& bed)
    {
        std::uint64_t expired = 0;
        if (::read(timer, &expired, sizeof expired) != static_cast<ssize_t>(sizeof expired) ||
            node < 0) {
            return;
        }
        reports += static_cast<long>(expired);
        const double t = static_cast<double>(reports) * periodMs / 1000.0;
        bed.move(node, 32767 + static_cast<int>(20000 * std::cos(2.1 * t)),
                 32767 + static_cast<int>(14000 * std::sin(3.3 * t)),
                 32767 + static_cast<int>(25000 * std::sin(0.7 * t)));
        ++sent;
    }
};

std::string run(EvdevBed& bed, Wave& wave, const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "plug") {
        EvdevDeviceSetup setup;
        std::string word;
        while (in >> word) {
            if (word == "buttonless") {
                setup.button = false;
            } else {
                setup.vendor = static_cast<std::uint16_t>(std::stoul(word, nullptr, 16));
                in >> word;
                setup.product = static_cast<std::uint16_t>(std::stoul(word, nullptr, 16));
            }
        }
        return "ok " + std::to_string(bed.plug(setup));
    }
    if (verb == "move") {
        int n = 0, x = 0, y = 0, z = 0;
        if (!(in >> n >> x >> y >> z)) {
            return "error usage: move N X Y Z";
        }
        bed.move(n, x, y, z);
        return "ok";
    }
    if (verb == "unplug") {
        int n = 0;
        if (!(in >> n)) {
            return "error usage: unplug N";
        }
        if (n == wave.node) {
            wave.stop();
        }
        bed.unplug(n);
        return "ok";
    }
    if (verb == "deny") {
        int n = 0;
        if (!(in >> n)) {
            return "error usage: deny N";
        }
        bed.setReadable(n, false);
        return "ok " + bed.node(n);
    }
    if (verb == "wave") {
        int n = 0, given = 0;
        if (!(in >> n)) {
            return "error usage: wave N [PERIOD_MS]";
        }
        const int period = (in >> given) ? given : 4;
        if (period <= 0) {
            return "error usage: wave N [PERIOD_MS]";
        }
        bed.move(n, 32767, 32767, 32767); // no such device: an error before the timer starts
        wave.start(n, period);
        return "ok";
    }
    if (verb == "still") {
        wave.stop();
        return "ok";
    }
    if (verb == "sent") {
        return "ok " + std::to_string(wave.sent);
    }
    return "error unknown command: " + verb;
}

} // namespace

int main(int, char** argv)
{
    // The testbed needs the preloads in this process as well: run again with them.
    if (std::getenv("VISTREL_EVDEV_BED_RERUN") == nullptr) {
        setenv("LD_PRELOAD", EvdevBed::preload().c_str(), 1);
        setenv("VISTREL_EVDEV_BED_RERUN", "1", 1);
        execv("/proc/self/exe", argv);
    }
    unsetenv("VISTREL_EVDEV_BED_RERUN");
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    const int signals = signalfd(-1, &stop, SFD_CLOEXEC);

    if (const std::string why = EvdevBed::unavailable(); !why.empty()) {
        std::printf("unavailable %s\n", why.c_str());
        return 77;
    }
    try {
        EvdevBed bed;
        Wave wave;
        wave.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        std::printf("ready UMOCKDEV_DIR=%s LD_PRELOAD=%s\n", bed.root().c_str(),
                    EvdevBed::preload().c_str());
        std::fflush(stdout);
        std::string line;
        for (;;) {
            pollfd fds[3] = {
                {STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}, {wave.timer, POLLIN, 0}};
            if (::poll(fds, 3, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (fds[1].revents != 0) {
                break;
            }
            if (fds[2].revents != 0) {
                try {
                    wave.report(bed);
                } catch (const std::exception&) {
                    wave.stop(); // the node went away
                }
            }
            if (fds[0].revents == 0) {
                continue;
            }
            if (!std::getline(std::cin, line)) {
                break;
            }
            std::string answer;
            try {
                answer = run(bed, wave, line);
            } catch (const std::exception& e) {
                answer = std::string("error ") + e.what();
            }
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    return 0;
}
