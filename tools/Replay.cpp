#include "tools/Replay.h"

#include "tools/Commands.h"
#include "tools/ReplayTimeline.h"
#include "tools/TraceReader.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace vistrel::trace {

namespace {

constexpr const char* kPrefix = "vistrel-trace replay: ";

int failWith(const std::string& message)
{
    std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
    return 2;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<std::string> replayStream(std::FILE* stream, const std::string& name,
                                        const ReplayOptions& options, std::string& error)
{
    TraceReader reader(stream, name);
    ReplayTimeline timeline(options.settings, options.untilMs);
    TracePoint point;
    while (reader.next(point)) {
        timeline.add(point.tMs, point.sample);
    }
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
    }
    timeline.finish();
    return "t_ms,zout,zstep,key\n" + timeline.rows();
}

// Nothing reaches stdout until the whole trace has been read and checked.
int runReplay(const std::vector<std::string>& args)
{
    std::string error;
    const auto options = parseReplayOptions(args, error);
    if (!options) {
        return failWith(error);
    }
    if (options->help) {
        std::fputs(replayUsage(), stdout);
        return 0;
    }
    std::unique_ptr<std::FILE, FileCloser> file;
    std::FILE* stream = stdin;
    std::string name = "stdin";
    if (options->trace != "-") {
        file.reset(std::fopen(options->trace.c_str(), "rb"));
        if (!file) {
            return failWith("cannot read " + options->trace + ": " + std::strerror(errno));
        }
        stream = file.get();
        name = options->trace;
    }
    const auto csv = replayStream(stream, name, *options, error);
    if (!csv) {
        return failWith(error);
    }
    if (std::fwrite(csv->data(), 1, csv->size(), stdout) != csv->size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%scannot write the output: %s\n", kPrefix, std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace vistrel::trace
