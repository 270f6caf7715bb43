// Start-up cost of a tray program: starts it again and again and takes the time from the
// creation of its process to its tray icon shown in the tray; once it has settled in the
// tray, its resident memory. One line per run, then the median time and the largest memory
// as "result NAME VALUE".
//
// Usage: vistrel-bench-startup [--runs N] [--settle-ms MS] -- PROGRAM [ARGS...]
// Exit status 1 when a run did not bring its icon up within ten seconds.
#include "bench/app/Child.h"
#include "bench/app/XClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vistrel::bench;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int usage()
{
    std::fprintf(stderr, "usage: vistrel-bench-startup [--runs N] [--settle-ms MS] -- PROGRAM "
                         "[ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 11;
    int settleMs = 1500;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) {
            return usage();
        }
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--settle-ms") == 0) {
            settleMs = std::max(0, std::atoi(argv[++i]));
        } else {
            return usage();
        }
    }
    if (i + 1 >= argc) {
        return usage();
    }
    const std::vector<std::string> program(argv + i + 1, argv + argc);

    try {
        XClient x;
        std::vector<double> startMs;
        std::vector<double> rssKiB;
        for (int run = 1; run <= runs; ++run) {
            const Clock::time_point started = Clock::now();
            Child child(program, false);
            const auto shown = x.waitTrayIcon(child.pid(), started + std::chrono::seconds(10));
            if (!shown) {
                std::fprintf(stderr, "run %d: no tray icon within 10 s\n", run);
                return 1;
            }
            const double ms = std::chrono::duration<double, std::milli>(*shown - started).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
            const long rss = residentKiB(child.pid());
            std::printf("run %d: tray icon after %.1f ms, resident %ld KiB\n", run, ms, rss);
            startMs.push_back(ms);
            rssKiB.push_back(static_cast<double>(rss));
            child.stop();
        }
        std::printf("result startup_ms %.1f\n", median(startMs));
        std::printf("result rss_kib %.0f\n", *std::max_element(rssKiB.begin(), rssKiB.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vistrel-bench-startup: %s\n", error.what());
        return 2;
    }
    return 0;
}
