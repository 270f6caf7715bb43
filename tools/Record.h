#pragma once

#include "platform/Joystick.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::trace {

struct RecordOptions
{
    unsigned id = 0;
    std::optional<std::int64_t> durationMs; // none: until SIGINT or SIGTERM
    std::string out;                        // empty or "-": standard output
};

// The arguments after "record": --id N [--seconds S] [--out FILE]. On a bad argument,
// nothing is returned and `error` says which.
std::optional<RecordOptions> parseRecordOptions(const std::vector<std::string>& args,
                                                std::string& error);

// Polls joystick `options.id` once a millisecond into a trace until the time is up or
// SIGINT/SIGTERM arrives, then closes the trace whole. Messages and a progress line go
// to `messages`. Returns the exit status: 2 when there is no joystick at the ID or the
// output cannot be opened, 1 when writing fails.
int recordTrace(platform::Joystick& joystick, const RecordOptions& options, std::FILE* messages);

} // namespace vistrel::trace
