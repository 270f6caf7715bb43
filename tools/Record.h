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
    std::optional<std::int64_t> durationMs; // none: until SIGINT, SIGTERM or SIGHUP
    std::string out;                        // empty or "-": standard output
};

// The arguments after "record": --id N [--seconds S] [--out FILE]. On a bad argument,
// nothing is returned and `error` says which.
std::optional<RecordOptions> parseRecordOptions(const std::vector<std::string>& args,
                                                std::string& error);

// Polls joystick `options.id` once a millisecond into a trace until the time is up or
// SIGINT/SIGTERM/SIGHUP arrives, then closes the trace whole; each row is in the file as
// soon as it is recorded. Messages and a progress line go to `messages`. Returns the exit
// status: 2 when there is no joystick at the ID or the output cannot be opened, 1 as soon
// as a write fails (with the reason).
int recordTrace(platform::Joystick& joystick, const RecordOptions& options, std::FILE* messages);

} // namespace vistrel::trace
