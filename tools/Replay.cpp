/*
 * Replays a recorded trace through the controller timeline and delivers the results to a sink.
 * replayInto is the shared core: it reads points one by one, feeds them to a ReplayTimeline and
 * finishes it at the end of the trace. replayStream collects the rows into one string and drops
 * them on an error, while runReplay streams them to standard output.
 */
#include "tools/Replay.h"

#include "tools/Commands.h"
#include "tools/TraceReader.h"

#include <cerrno>
#include <cstring>

namespace vistrel::trace {

namespace {

constexpr const char* kPrefix = "vistrel-trace replay: ";

int failWith(const std::string& message)
{
    std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
    return 2;
}

} // namespace

std::optional<int64_t> replayInto(std::FILE* stream, const std::string& name,
                                  const ReplayOptions& options, TimelineSink& sink,
                                  std::string& error,
                                  const std::function<void(const TracePoint&)>& each)
{
    TraceReader reader(stream, name);
    ReplayTimeline timeline(options.settings, options.untilMs, sink);
    TracePoint point;
    while (reader.next(point)) {
        timeline.add(point.tMs, point.sample);
        // Runs after add, which has polled just the time before this point; the sink has not yet
        // seen the new reading.
        if (each) {
            each(point);
        }
    }
    if (!reader.error().empty()) {
        // finish is skipped on a bad line, so the last good reading is not played out to the end;
        // what the sink already got stays with it.
        error = reader.error();
        return std::nullopt;
    }
    timeline.finish();
    return timeline.lastPolledMs();
}

std::optional<std::string> replayStream(std::FILE* stream, const std::string& name,
                                        const ReplayOptions& options, std::string& error)
{
    CsvRows rows;
    if (!replayInto(stream, name, options, rows, error)) {
        return std::nullopt;
    }
    return "t_ms,zout,zstep,key\n" + rows.rows();
}

std::optional<TraceInput> TraceInput::open(const std::string& trace, std::string& error)
{
    TraceInput input;
    // For "-" file_ stays null: stream() then falls back to stdin, and the closer does not run on
    // it.
    input.name_ = "stdin";
    if (trace != "-") {
        input.file_.reset(std::fopen(trace.c_str(), "rb"));
        if (!input.file_) {
            error = "cannot read " + printable(trace) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        input.name_ = trace;
    }
    return input;
}

// Rows go out as they are made: a trace of weeks is never held in memory, and a reader that
// has seen enough can close the pipe. A bad line ends the run where it stands.
int runReplay(const std::vector<std::string>& args)
{
    std::string error;
    const auto options = parseReplayOptions(args, error);
    if (!options) {
        return failWith(error);
    }
    // Comes before the trace is opened, because parsing stops at --help and may have found no
    // TRACE.
    if (options->help) {
        std::fputs(replayUsage(), stdout);
        return 0;
    }
    const auto input = TraceInput::open(options->trace, error);
    if (!input) {
        return failWith(error);
    }
    try {
        CsvStream rows(stdout);
        const auto end = replayInto(input->stream(), input->name(), *options, rows, error);
        // Flushed before the error check, so the rows made ahead of a bad line still come out.
        rows.flush();
        if (!end) {
            return failWith(error);
        }
    } catch (const OutputError& e) {
        std::fprintf(stderr, "%scannot write the output: %s\n", kPrefix, e.what());
        return 1;
    }
    return 0;
}

} // namespace vistrel::trace
