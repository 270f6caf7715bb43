#pragma once

#include <cstdio>
#include <optional>

namespace vistrel::app {

// The program's only options: --version and --help, each printed to out before the program
// ends with 0, before anything else is touched (display, instance lock, settings file). Any
// other argument is a one-line error on err and status 2. Returns the exit status, or
// std::nullopt when there are no arguments and the program is to run.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);

} // namespace vistrel::app
