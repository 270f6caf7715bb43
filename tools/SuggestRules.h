#pragma once

#include "core/ZChain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vistrel::trace {

// The rules that turn a recorded lean (sit as in flight, lean in fully, lean back fully, a few
// seconds each) into tuning values. Plain data in, plain data out: no files, no replay.

// ZOut after each poll of a replay, the first at tMs = firstMs.
struct ZOutSeries
{
    int64_t firstMs = 1;
    std::vector<int32_t> zOut;

    int64_t lastMs() const { return firstMs + static_cast<int64_t>(zOut.size()) - 1; }
    // The polls of fromMs..toMs that the series holds.
    std::vector<int32_t> between(int64_t fromMs, int64_t toMs) const;
};

// How long the chain needs after the trace starts before its ZOut means anything: the ring
// fills within 64 polls and the walk from -6 back to the rest step takes 12 ticks.
inline constexpr int64_t kSettleMs = 500;
// The least a trace must show of each part.
inline constexpr int64_t kMinRestMs = 1000;
inline constexpr int64_t kMinLeanMs = 200;
// The part of the rest just before the head starts to move that is left out of it.
inline constexpr int64_t kRestEdgeMs = 200;
// Less than this between rest and a lean is no lean.
inline constexpr int32_t kMinLean = 1000;

// The rest: its time and the least and greatest ZOut in it.
struct RestStretch
{
    int64_t fromMs = 0;
    int64_t toMs = 0; // inclusive
    int32_t low = 0;
    int32_t high = 0;

    int32_t spread() const { return high - low; }
    // Midway between low and high.
    double centre() const { return (static_cast<double>(low) + high) / 2; }
};

// Where the rest is in the series, judged on a well smoothed ZOut; `settledMs` is the first
// millisecond after the start's settling. An error says what the trace lacks.
std::variant<RestStretch, std::string> findRest(const ZOutSeries& series, int64_t settledMs);

// ZOut over a rest stretch of another replay of the same trace.
RestStretch restIn(const ZOutSeries& series, int64_t fromMs, int64_t toMs);

// A full lean: the ZOut it holds (the median of the polls past half way from rest to the
// farthest value) and how long it held there.
struct Lean
{
    int32_t level = 0;
    int32_t farthest = 0;
    int64_t heldMs = 0;
};

struct Leans
{
    Lean in;   // toward the screen: ZOut above rest
    Lean back; // away from it: ZOut below rest
};

// Both leans after the rest; an error says which is missing or too short.
std::variant<Leans, std::string> findLeans(const ZOutSeries& series, const RestStretch& rest);

// Least smoothing level whose rest spread is within a fifth of the quietest level's.
// spreads[i] is the spread of ZOut at rest with level i + 1.
int chooseSmoothing(const std::array<int32_t, 64>& spreads);

// Radius that holds every head position seen, with room to spare, in percent.
int chooseRadius(double farthestPercent);

// Farthest distance of the head from the centre, in percent of the half range.
double distancePercent(int32_t rawX, int32_t rawY);

// The values to type, and why.
struct Suggestion
{
    core::ZMode mode = core::ZMode::Thirteen; // the mode they are for
    int zMin = 0;
    int zMax = 0;
    int radius = 0;
    int hysteresis = 0;
    int smooth = 0;
    // Mode "13": where rest and the leans land, in steps (-6 at Z min, +6 at Z max), and the
    // band the hysteresis holds a step for. Mode "3": the band in ZOut units.
    double restLow = 0;
    double restHigh = 0;
    double leanIn = 0;
    double leanBack = 0;
    double band = 0;
    // Whether the band covers the rest's noise; when it cannot without moving the rest off
    // step 0, the rest wins and a lean held between two steps may flicker.
    bool bandCoversNoise = true;
};

// Z min, Z max and Hysteresis for a rest and two leans in a mode, with radius and smoothing
// already chosen. An error says what stands in the way.
// Mode "13" (and Off, which gets the values for "13"): rest is centred so that it stays on step
// 0 from either side; each lean lands half a step past the step that sends its last key.
// Mode "3": Z max and Z min lie half way from rest to each lean; the band is one and a half
// times the rest spread, and no more than half the room between the rest and either bound.
std::variant<Suggestion, std::string> chooseRange(const RestStretch& rest, const Leans& leans,
                                                  int radius, int smooth, core::ZMode mode);

// Target step of mode "13" for a ZOut in a range.
double targetStep(double zOut, int zMin, int zMax);

} // namespace vistrel::trace
