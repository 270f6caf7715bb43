#pragma once

#include "platform/CommandChannel.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace vistrel::app {

// Sends a request to the running program.
using AskProgram = std::function<platform::Asked(const std::string& request)>;

// The program's options, each answered before anything else is touched (display, instance
// lock, settings file): --version and --help are printed to out with status 0. --toggle, --on,
// --off and --status ask the running program through ask and print its answer, one line a
// field, with status 0; with no program running, or no answer, one line on err and status 1.
// Any other argument is a one-line error on err and status 2. Returns the exit status, or
// std::nullopt when there are no arguments and the program is to run.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err, const AskProgram& ask);

// The same, asking the program that runs for this user.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);

} // namespace vistrel::app
