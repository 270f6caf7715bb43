// The emulated input devices for scripts: sets the bed up, prints
//   ready UMOCKDEV_DIR=<dir> LD_PRELOAD=<preloads>
// (the environment a program needs to see the devices), then takes one command a line on
// stdin and answers each with "ok ..." or "error ...":
//   plug [buttonless] [VENDOR PRODUCT]   -> ok N          (numbers in hex)
//   move N X Y Z                         -> ok
//   unplug N                             -> ok
// Ends, taking everything down, at the end of its input or on SIGTERM/SIGINT.
#include "EvdevBed.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

using vistrel::testing::EvdevBed;
using vistrel::testing::EvdevDeviceSetup;

namespace {

std::string run(EvdevBed& bed, const std::string& line)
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
        bed.unplug(n);
        return "ok";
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
        std::printf("ready UMOCKDEV_DIR=%s LD_PRELOAD=%s\n", bed.root().c_str(),
                    EvdevBed::preload().c_str());
        std::fflush(stdout);
        std::string line;
        for (;;) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
                break;
            }
            if (!std::getline(std::cin, line)) {
                break;
            }
            std::string answer;
            try {
                answer = run(bed, line);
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
