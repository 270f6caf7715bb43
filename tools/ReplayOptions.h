#pragma once

#include "core/TweakSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::trace {

// What `vistrel-trace replay` was asked to do.
struct ReplayOptions
{
    core::TweakSettings settings;   // the Tweak defaults, then --ini, then the flags
    std::optional<int64_t> untilMs; // --until
    std::string trace;              // file name, "-" for stdin
    bool help = false;
    // Flags of a command built on replay, with their values, in the order given.
    std::vector<std::pair<std::string, std::string>> extra;
};

// Parses the arguments after "replay". On failure returns nothing and sets a one-line message
// naming the flag, the value or the file. extraFlags are further flags that take a value; they
// land in `extra` unchecked.
std::optional<ReplayOptions>
parseReplayOptions(const std::vector<std::string>& args, std::string& error,
                   const std::vector<std::string_view>& extraFlags = {});

// The Tweak values a settings file gives over the defaults, read as the Tweak window reads
// them. Nothing when the file cannot be read (error says why).
std::optional<core::TweakSettings> readSettingsFile(const std::filesystem::path& file,
                                                    std::string& error);

// Usage text of the subcommand.
const char* replayUsage();

} // namespace vistrel::trace
