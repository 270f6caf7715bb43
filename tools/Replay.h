#pragma once

#include "tools/ReplayOptions.h"
#include "tools/ReplayTimeline.h"
#include "tools/TraceReader.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace vistrel::trace {

// Runs the timeline over a whole trace stream with the given options, feeding the sink; each
// reading also goes to `each` as it is read. Returns the last millisecond polled; on a bad line
// returns nothing and sets error.
std::optional<int64_t> replayInto(std::FILE* stream, const std::string& name,
                                  const ReplayOptions& options, TimelineSink& sink,
                                  std::string& error,
                                  const std::function<void(const TracePoint&)>& each = {});

// Replays a whole trace stream with the given options. On success returns the complete CSV
// (header and one row per controller tick); on a bad line returns nothing and sets error.
std::optional<std::string> replayStream(std::FILE* stream, const std::string& name,
                                        const ReplayOptions& options, std::string& error);

// The TRACE argument open for reading: a file, or standard input for "-".
class TraceInput
{
public:
    // Nothing when the file cannot be read (error says why).
    static std::optional<TraceInput> open(const std::string& trace, std::string& error);

    std::FILE* stream() const { return file_ ? file_.get() : stdin; }
    const std::string& name() const { return name_; }

private:
    struct Closer
    {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string name_;
};

} // namespace vistrel::trace
