/*
 * Parses the record command's arguments, then polls one joystick about once a millisecond and
 * passes each position to a RecordWriter. runRecord creates the joystick and calls recordTrace,
 * which probes the device, opens the output, runs pollLoop and settles the exit status. The loop
 * ends on a signal, at the time limit or on a failed write. Signals reach it through one
 * process-wide flag, which StopOnSignals clears and watches.
 */
#include "tools/Record.h"

#include "tools/Commands.h"
#include "tools/RecordWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace vistrel::trace {
namespace {

// The message in parseRecordOptions spells out 0..15, so the two must change together.
constexpr unsigned kIdCount = 16;
// This is 1e10 ms, so the conversion in parseSeconds stays far inside a 64-bit integer.
constexpr double kMaxSeconds = 1e7;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) end the recording instead of the process
// while this lives. No SA_RESTART, so a sleeping poll loop wakes at once.
class StopOnSignals
{
public:
    StopOnSignals()
    {
        // Cleared before the handlers go in: a stop left by an earlier recording is forgotten,
        // while a signal that arrives right after is kept.
        stopRequested = 0;
        struct sigaction action = {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
        sigaction(SIGHUP, &action, &oldHup_);
    }
    ~StopOnSignals()
    {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGHUP, &oldHup_, nullptr);
    }
    // A copy's destructor would put the old handlers back while the first object still relies on
    // its own.
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

    bool stopped() const { return stopRequested != 0; }

private:
    struct sigaction oldInt_ = {};
    struct sigaction oldTerm_ = {};
    struct sigaction oldHup_ = {};
};

class MonotonicClock
{
public:
    MonotonicClock() { clock_gettime(CLOCK_MONOTONIC, &start_); }

    std::int64_t elapsedMs() const
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part can be negative and the seconds make up for it: from 1.9 s to 2.1 s
        // gives 1000 - 800 = 200.
        return (now.tv_sec - start_.tv_sec) * 1000 + (now.tv_nsec - start_.tv_nsec) / 1000000;
    }

    // Returns early when a signal arrives.
    void sleepUntilMs(std::int64_t ms) const
    {
        // An absolute wake-up time keeps the cost of a poll from adding up as drift. The carry
        // holds tv_nsec below one second, as the call requires: 5.9995 s plus 1 ms becomes 6 s and
        // 500000 ns.
        timespec at = start_;
        at.tv_sec += static_cast<time_t>(ms / 1000);
        at.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
        if (at.tv_nsec >= 1000000000) {
            at.tv_sec += 1;
            at.tv_nsec -= 1000000000;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }

private:
    timespec start_{};
};

// A line on the terminal rewritten in place, or a plain line a second into a log.
class Progress
{
public:
    Progress(std::FILE* out, unsigned id)
        : out_(out), id_(id), terminal_(isatty(fileno(out)) != 0), everyMs_(terminal_ ? 100 : 1000)
    {
    }

    void show(std::int64_t tMs, long rows, const platform::JoyInfo& p, bool present)
    {
        if (tMs < nextMs_) {
            return;
        }
        nextMs_ = tMs + everyMs_;
        // On a terminal the carriage return rewrites the line, and the three blanks cover what a
        // slightly longer one left behind.
        std::fprintf(out_, "%srecording ID %u: %.1f s, %ld rows, x %u y %u z %u%s%s",
                     terminal_ ? "\r" : "", id_, static_cast<double>(tMs) / 1000.0, rows,
                     static_cast<unsigned>(p.wXpos), static_cast<unsigned>(p.wYpos),
                     static_cast<unsigned>(p.wZpos), present ? "" : " (not answering)",
                     terminal_ ? "   " : "\n");
        std::fflush(out_);
    }

    void finish()
    {
        if (terminal_) {
            std::fputc('\n', out_);
        }
    }

private:
    std::FILE* out_;
    unsigned id_;
    bool terminal_;
    std::int64_t everyMs_;
    std::int64_t nextMs_ = 0;
};

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// At most two digits, so stoul cannot overflow: "07" gives 7, "-1" fails the digit test, and "16"
// fails the range after id has been set.
bool parseId(const std::string& text, unsigned& id)
{
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    id = static_cast<unsigned>(std::stoul(text));
    return id < kIdCount;
}

bool parseSeconds(const std::string& text, std::int64_t& ms)
{
    errno = 0;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // An empty text leaves end on the terminator, so it needs its own test. "5s" stops at the s;
    // "nan" and "inf" parse but are not finite.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kMaxSeconds) {
        return false;
    }
    // A tiny positive time still counts: 0.0001 s rounds to 0 ms and is raised to 1.
    ms = std::max<std::int64_t>(1, std::llround(seconds * 1000.0));
    return true;
}

// Polls until told to stop or a write fails; the trace gets every change it saw.
void pollLoop(platform::Joystick& joystick, const RecordOptions& options,
              platform::JoyInfo position, RecordWriter& writer, Progress& progress)
{
    const StopOnSignals signals;
    const MonotonicClock clock;
    std::int64_t tickMs = 0;
    while (!signals.stopped()) {
        const std::int64_t t = clock.elapsedMs();
        // Tested before sampling, so a limit of 1000 ms gives rows at 999 ms at the latest.
        if (options.durationMs && t >= *options.durationMs) {
            break;
        }
        // A device that went away leaves its last values, as the program itself sees it.
        const bool present = joystick.readPosition(options.id, position);
        if (!writer.sample(t, position)) {
            break;
        }
        progress.show(t, writer.rows(), position, present);
        // Missed ticks are skipped, not caught up in a burst.
        tickMs = std::max(tickMs + 1, t + 1);
        // With tickMs at 5, a poll that ran late at 9 is followed by one at 10, not 6. If the
        // sleep ended early at 4, the next is still 6.
        clock.sleepUntilMs(tickMs);
    }
}

} // namespace

// A flag takes the next argument as its value whatever it looks like, which lets "--out -"
// through; "--id=3" is an unknown argument. A repeated flag overrides the earlier one.
std::optional<RecordOptions> parseRecordOptions(const std::vector<std::string>& args,
                                                std::string& error)
{
    RecordOptions options;
    bool haveId = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag != "--id" && flag != "--seconds" && flag != "--out") {
            error = "unknown argument '" + flag + "'";
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--id") {
            if (!parseId(value, options.id)) {
                error = "--id must be a joystick ID 0..15, not '" + value + "'";
                return std::nullopt;
            }
            haveId = true;
        } else if (flag == "--seconds") {
            std::int64_t ms = 0;
            if (!parseSeconds(value, ms)) {
                error = "--seconds must be a positive number, not '" + value + "'";
                return std::nullopt;
            }
            options.durationMs = ms;
        } else {
            options.out = value;
        }
    }
    if (!haveId) {
        error = "--id N is required";
        return std::nullopt;
    }
    return options;
}

int recordTrace(platform::Joystick& joystick, const RecordOptions& options, std::FILE* messages)
{
    // Probing before the output is opened keeps an existing file from being emptied when no
    // joystick answers. The reading is also the loop's starting position.
    platform::JoyInfo probe;
    if (!joystick.readPosition(options.id, probe)) {
        std::fprintf(messages, "vistrel-trace record: no joystick at ID %u\n", options.id);
        return 2;
    }
    const bool toStdout = options.out.empty() || options.out == "-";
    std::unique_ptr<std::FILE, FileCloser> file;
    if (!toStdout) {
        file.reset(std::fopen(options.out.c_str(), "w"));
        if (!file) {
            std::fprintf(messages, "vistrel-trace record: cannot open '%s' for writing: %s\n",
                         options.out.c_str(), std::strerror(errno));
            return 2;
        }
    }
    std::FILE* out = toStdout ? stdout : file.get();

    RecordWriter writer(out);
    Progress progress(messages, options.id);
    if (writer.error() == 0) {
        pollLoop(joystick, options, probe, writer, progress);
    }
    progress.finish();

    // A write error outranks a close error. release() gives the file up to fclose so the deleter
    // does not close it again; after a write error the deleter closes it. Standard output is left
    // open.
    const int error = writer.error() != 0                            ? writer.error()
                      : toStdout || std::fclose(file.release()) == 0 ? 0
                                                                     : errno;
    if (error != 0) {
        std::fprintf(messages,
                     "vistrel-trace record: writing the trace failed after %ld rows: %s\n",
                     writer.rows(), std::strerror(error));
        return 1;
    }
    std::fprintf(messages, "vistrel-trace record: %ld rows\n", writer.rows());
    return 0;
}

int runRecord(const std::vector<std::string>& args)
{
    // Parsing comes first, so a bad argument returns 2 before the joystick is set up. Messages use
    // stderr because stdout may carry the trace.
    std::string error;
    const std::optional<RecordOptions> options = parseRecordOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "vistrel-trace record: %s\n", error.c_str());
        return 2;
    }
    platform::prepareJoystickProcess(); // one thread so far
    auto joystick = platform::createJoystick();
    return recordTrace(*joystick, *options, stderr);
}

} // namespace vistrel::trace
