#pragma once

#include "core/TweakSettings.h"
#include "tools/SuggestRules.h"
#include "tools/TraceReader.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::trace {

// What `suggest` found in a trace and the values it suggests, measured by replaying the trace
// through the Z chain with the compensation in force.
struct SuggestReport
{
    // Found in the trace.
    double farthestPercent = 0; // of the head from the centre
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::optional<RestStretch> rest; // with the suggested smoothing
    std::optional<Leans> leans;
    int32_t rawRestSpread = 0; // ZOut at rest without smoothing

    std::optional<Suggestion> values;
    std::string problem; // why there are no values

    // Keys the whole trace sends in the mode in force, with the values in force and with the
    // suggested ones.
    int64_t keysNow = 0;
    int64_t keysSuggested = 0;
};

// A recording of a lean takes seconds; a longer trace is a flight, not a lean, and is not read
// on past this.
inline constexpr int64_t kMaxLeanTraceMs = int64_t{10} * 60 * 1000;

// The readings of a trace up to t = kMaxLeanTraceMs.
struct LeanTrace
{
    std::vector<TracePoint> points;
    bool longer = false; // the trace goes on past that

    // Takes the next reading of the trace, kept unless it comes after untilMs. False once the
    // trace has run past kMaxLeanTraceMs: nothing more is needed.
    bool add(const TracePoint& point, std::optional<int64_t> untilMs);
};

// Reads the trace, checked line by line, as add() takes it; nothing on a bad line (error says
// which).
std::optional<LeanTrace> readLeanTrace(std::FILE* stream, const std::string& name,
                                       std::optional<int64_t> untilMs, std::string& error);

// Measures the trace and applies the rules; `current` supplies the compensation and the mode.
SuggestReport suggestFor(const LeanTrace& trace, const core::TweakSettings& current);

// The current settings with the suggested values in place.
core::TweakSettings withSuggestion(core::TweakSettings settings, const Suggestion& values);

// What `suggest` prints: the findings, then the values with a line of why for each.
std::string describe(const SuggestReport& report, const std::string& traceName,
                     const core::TweakSettings& current);

// Writes the values into the file's TfmTurning section, keeping everything else, as one
// atomic replacement. A missing file is created. False with error set when it cannot be.
bool writeSuggestion(const std::filesystem::path& file, const Suggestion& values,
                     std::string& error);

const char* suggestUsage();

} // namespace vistrel::trace
