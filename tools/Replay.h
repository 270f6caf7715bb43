#pragma once

#include "tools/ReplayOptions.h"

#include <cstdio>
#include <string>

namespace vistrel::trace {

// Replays a whole trace stream with the given options. On success returns the complete CSV
// (header and one row per controller tick); on a bad line returns nothing and sets error.
std::optional<std::string> replayStream(std::FILE* stream, const std::string& name,
                                        const ReplayOptions& options, std::string& error);

} // namespace vistrel::trace
