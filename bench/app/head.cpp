// A head that keeps moving: device lines for a virtual head tracker on standard output,
// "axes X Y Z" at a steady rate, tracing circles and leaning in and out, until the reader
// goes away. The first line plugs the device in.
//
// Usage: vistrel-bench-head [RATE_HZ]   (default 250, a head tracker's usual rate)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[])
{
    const int rate = argc > 1 ? std::max(1, std::atoi(argv[1])) : 250;
    std::signal(SIGPIPE, SIG_DFL);
    std::printf("plug\n");
    const auto period = std::chrono::microseconds(1000000 / rate);
    auto next = std::chrono::steady_clock::now();
    for (long n = 0;; ++n) {
        const double t = static_cast<double>(n) / rate;
        const int x = 32767 + static_cast<int>(20000 * std::cos(2.1 * t));
        const int y = 32767 + static_cast<int>(14000 * std::sin(3.3 * t));
        const int z = 32767 + static_cast<int>(25000 * std::sin(0.7 * t));
        if (std::printf("axes %d %d %d\n", x, y, z) < 0 || std::fflush(stdout) != 0) {
            return 0;
        }
        next += period;
        std::this_thread::sleep_until(next);
    }
}
