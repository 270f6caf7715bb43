#pragma once

#include "core/TweakSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::trace {

// What `vistrel-trace replay` was asked to do.
struct ReplayOptions
{
    core::TweakSettings settings;   // the Tweak defaults, then --ini, then the flags
    std::optional<int64_t> untilMs; // --until
    std::string trace;              // file name, "-" for stdin
    bool help = false;
};

// Parses the arguments after "replay". On failure returns nothing and sets a one-line message
// naming the flag, the value or the file.
std::optional<ReplayOptions> parseReplayOptions(const std::vector<std::string>& args,
                                                std::string& error);

// Values of the "TfmTurning" section of a settings file over the defaults, converted as the
// settings file converts them, with the Zmax/Zmin interlocks applied in the file's order.
// Nothing when the file cannot be read (error says why).
std::optional<core::TweakSettings> readTweakSection(const std::filesystem::path& file,
                                                    std::string& error);

// Usage text of the subcommand.
const char* replayUsage();

} // namespace vistrel::trace
