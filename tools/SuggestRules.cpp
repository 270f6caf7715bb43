/*
 * Holds the rules that turn a ZOut series into a rest, two leans and the values to suggest; it
 * works on numbers alone and replays nothing. The caller goes through findRest, chooseSmoothing,
 * findLeans and chooseRange in that order, passing each result on. The functions that can fail
 * return a variant whose string is the reason, worded for the user. For mode 3 the bounds lie half
 * way to each lean; for mode 13 the range is even about the rest, and the hysteresis is searched
 * percent by percent.
 */
#include "tools/SuggestRules.h"

#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vistrel::trace {

namespace {

// The largest part of a step the rest may take up on either side of the middle, so that the
// rounding of mode "13" keeps it on step 0 from above and from below.
constexpr double kRestRoom = 0.45;
// How far past the step that sends its last key each lean must land, in steps.
constexpr double kLeanRoom = 0.5;
// How much more than half the rest spread the hysteresis band takes, in steps.
constexpr double kNoiseRoom = 0.05;

// Takes a copy because nth_element reorders it. The list must not be empty, since mid is read.
// With an even count the upper middle is returned: 1, 2, 3, 4 gives 3.
int32_t median(std::vector<int32_t> values)
{
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

std::string seconds(int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// Ends several of the messages below, so it has no full stop of its own.
constexpr const char* kHowToRecord =
    "record about 2 s sitting as in flight, 2 s leaning in fully, then 2 s leaning back fully";

// The lean on one side of the rest: sign +1 toward the screen, -1 away from it.
std::variant<Lean, std::string> findLean(const ZOutSeries& series, const RestStretch& rest,
                                         int sign)
{
    // Multiplying by sign lets one set of comparisons serve both sides: a distance toward the
    // wanted side comes out positive.
    const char* name = sign > 0 ? "lean in" : "lean back";
    const double centre = rest.centre();
    const std::vector<int32_t> after = series.between(rest.toMs + 1, series.lastMs());
    double farthest = centre;
    for (const int32_t z : after) {
        farthest = sign > 0 ? std::max(farthest, double(z)) : std::min(farthest, double(z));
    }
    const double reach = (farthest - centre) * sign;
    // The lean must stand clear of the noise as well as reach the fixed minimum: with a rest
    // spread of 900 it has to go at least 1800 from the centre.
    if (reach < std::max<double>(kMinLean, 2.0 * rest.spread())) {
        return std::string("no ") + name + " after the rest: ZOut went at most " +
               std::to_string(std::lround(std::max(reach, 0.0))) +
               (sign > 0 ? " above" : " below") + " it; " + kHowToRecord;
    }
    // Polls past the half way point count as leaning. With the centre at 0 and the farthest at
    // -3000 the limit is -1500, and a poll at -2000 counts.
    const double half = centre + (farthest - centre) / 2;
    std::vector<int32_t> held;
    for (const int32_t z : after) {
        if ((z - half) * sign > 0) {
            held.push_back(z);
        }
    }
    // The total over the whole trace after the rest, not one unbroken stretch.
    const auto heldMs = static_cast<int64_t>(held.size()) * core::kPollMs;
    if (heldMs < kMinLeanMs) {
        return std::string("the ") + name + " was held only " + seconds(heldMs) +
               "; hold it a second or two";
    }
    // The median gives the level where the lean was mostly held; a short peak shows up in farthest
    // alone.
    return Lean{median(std::move(held)), static_cast<int32_t>(std::lround(farthest)), heldMs};
}

} // namespace

// Both ends are included, and the part outside the series is cut off. With firstMs 1, the span
// 501..1000 is entries 500 to 999, which is 500 values; a span with no overlap gives an empty
// list.
std::vector<int32_t> ZOutSeries::between(int64_t fromMs, int64_t toMs) const
{
    fromMs = std::max(fromMs, firstMs);
    toMs = std::min(toMs, lastMs());
    if (toMs < fromMs) {
        return {};
    }
    const auto begin = zOut.begin() + (fromMs - firstMs);
    return {begin, begin + (toMs - fromMs + 1)};
}

RestStretch restIn(const ZOutSeries& series, int64_t fromMs, int64_t toMs)
{
    // Keeps the times as given; low and high stay 0 when the series has no polls there.
    RestStretch rest{fromMs, toMs, 0, 0};
    const std::vector<int32_t> values = series.between(fromMs, toMs);
    if (!values.empty()) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        rest.low = *low;
        rest.high = *high;
    }
    return rest;
}

std::variant<RestStretch, std::string> findRest(const ZOutSeries& series, int64_t settledMs)
{
    // Room for settling, the shortest rest, its trimmed edge and two shortest leans. Passing this
    // also means that the lists below are not empty.
    const int64_t needMs = settledMs + kMinRestMs + kRestEdgeMs + 2 * kMinLeanMs;
    if (series.lastMs() < needMs) {
        return "the trace is too short to tell: it runs " +
               seconds(std::max<int64_t>(series.lastMs(), 0)) + "; " + kHowToRecord;
    }
    // The start of the rest tells where the head sits; the lean is what moves far from it.
    const int32_t start = median(series.between(settledMs, settledMs + 499));
    const std::vector<int32_t> after = series.between(settledMs, series.lastMs());
    const auto [low, high] = std::minmax_element(after.begin(), after.end());
    // Worked out in 64 bits, so the difference of two far apart 32-bit values cannot overflow.
    const int64_t reach = std::max<int64_t>(int64_t(*high) - start, int64_t(start) - *low);
    if (reach < kMinLean) {
        return "the head never leaned: ZOut stayed within " + std::to_string(reach) +
               " of where it sat; " + kHowToRecord;
    }
    // A quarter of the largest movement marks the start of the lean: with a reach of 8000, the
    // first poll more than 2000 from the start.
    const int64_t threshold = reach / 4;
    int64_t leftMs = series.lastMs();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (std::abs(int64_t(after[i]) - start) > threshold) {
            leftMs = settledMs + static_cast<int64_t>(i);
            break;
        }
    }
    // The edge is cut off because the head is already moving before it crosses the threshold; left
    // in, that movement would count as noise.
    const int64_t toMs = leftMs - 1 - kRestEdgeMs;
    if (toMs - settledMs + 1 < kMinRestMs) {
        return "the rest before the lean is too short to tell: " +
               seconds(std::max<int64_t>(leftMs - settledMs, 0)) + " after the first " +
               seconds(settledMs - series.firstMs + 1) + "; sit still for 2 s before leaning";
    }
    return restIn(series, settledMs, toMs);
}

// Each lean is searched for in everything after the rest, so their order does not matter here.
// When both are missing, the lean in is the one reported.
std::variant<Leans, std::string> findLeans(const ZOutSeries& series, const RestStretch& rest)
{
    auto in = findLean(series, rest, +1);
    if (auto* error = std::get_if<std::string>(&in)) {
        return std::move(*error);
    }
    auto back = findLean(series, rest, -1);
    if (auto* error = std::get_if<std::string>(&back)) {
        return std::move(*error);
    }
    return Leans{std::get<Lean>(in), std::get<Lean>(back)};
}

// Entry i belongs to level i + 1. Takes the first level within a fifth of the quietest: a minimum
// of 10 allows 12, so 40, 25, 12, 10 gives level 3. The fifth is a whole-number division, so a
// minimum below 5 must be matched exactly.
int chooseSmoothing(const std::array<int32_t, 64>& spreads)
{
    const int32_t quietest = *std::min_element(spreads.begin(), spreads.end());
    for (std::size_t i = 0; i < spreads.size(); ++i) {
        if (spreads[i] <= quietest + quietest / 5) {
            return static_cast<int>(i) + 1;
        }
    }
    return static_cast<int>(spreads.size());
}

// 100 is the edge along one axis; a corner is farther, at about 141.4 for readings of 0 and 0.
double distancePercent(int32_t rawX, int32_t rawY)
{
    const double dx = rawX - 32767.0;
    const double dy = rawY - 32767.0;
    return std::sqrt(dx * dx + dy * dy) / 32767.0 * 100.0;
}

// Rounds up and adds 10: 42.3 gives 53. The tiny subtraction keeps a rounding error just above a
// whole number from adding a percent. The limit of 141 is about the distance of a corner.
int chooseRadius(double farthestPercent)
{
    return std::min(141, static_cast<int>(std::ceil(farthestPercent - 1e-9)) + 10);
}

// Maps zMin to -6, the middle to 0 and zMax to +6, without limiting what lies beyond: 500 in
// -1000..1000 gives 3. The bounds must differ, which chooseRange checks before it calls this.
double targetStep(double zOut, int zMin, int zMax)
{
    return 12.0 * ((zOut - zMin) / static_cast<double>(zMax - zMin) - 0.5);
}

namespace {

// A bound as the field can hold it.
int fieldValue(core::TweakField field, double value)
{
    // The cast drops any fraction, so callers round first in the direction they need. The clamp
    // may move the bound, and the callers test the result for that.
    return static_cast<int>(core::clampToField(field, static_cast<long long>(value)));
}

std::string outOfFields()
{
    const core::SpinField& zMin = core::spinField(core::TweakField::sbZmin);
    const core::SpinField& zMax = core::spinField(core::TweakField::sbZmax);
    return "the leans reach beyond what Z min (" + std::to_string(zMin.min) + ".." +
           std::to_string(zMin.max) + ") and Z max (" + std::to_string(zMax.min) + ".." +
           std::to_string(zMax.max) + ") can hold around this rest; lower Xz or Yz";
}

std::string tooNoisy(const RestStretch& rest, const Leans& leans)
{
    const double centre = rest.centre();
    // Names the shorter lean, as that is the one that limits the range.
    const bool inShorter = leans.in.level - centre < centre - leans.back.level;
    const double shorter = inShorter ? leans.in.level - centre : centre - leans.back.level;
    return "ZOut moved " + std::to_string(rest.spread()) + " at rest, too much next to the " +
           (inShorter ? "lean in" : "lean back") + " (" + std::to_string(std::lround(shorter)) +
           " from rest) to keep the rest on one step; sit stiller or lean further";
}

std::variant<Suggestion, std::string> chooseThree(const RestStretch& rest, const Leans& leans,
                                                  Suggestion s)
{
    const double centre = rest.centre();
    // Rounding goes toward the rest on both sides: with the centre at 0, a lean in at 8001 gives
    // 4000 and a lean back at -6001 gives -3000.
    s.zMax =
        fieldValue(core::TweakField::sbZmax, std::floor(centre + (leans.in.level - centre) / 2));
    s.zMin =
        fieldValue(core::TweakField::sbZmin, std::ceil(centre - (centre - leans.back.level) / 2));
    // Each lean must end beyond its bound; a bound moved by the field's limits can break that.
    if (leans.in.level <= s.zMax || leans.back.level >= s.zMin) {
        return outOfFields();
    }
    const int range = s.zMax - s.zMin;
    // Room between the rest and the nearer bound; the band takes at most half of it.
    const int room = std::min(s.zMax - rest.high, rest.low - s.zMin);
    if (range <= 0 || room <= 0) {
        return tooNoisy(rest, leans);
    }
    // A spread of 40 asks for a band of 60; in a range of 7000 that is 0.86 percent, rounded up to
    // 1, and the band becomes 70.
    const double wanted = 1.5 * rest.spread();
    s.hysteresis = std::min(100, static_cast<int>(std::ceil(wanted * 100 / range - 1e-9)));
    s.band = s.hysteresis * static_cast<double>(range) / 100;
    if (s.band > room / 2.0) {
        return tooNoisy(rest, leans);
    }
    return s;
}

} // namespace

std::variant<Suggestion, std::string> chooseRange(const RestStretch& rest, const Leans& leans,
                                                  int radius, int smooth, core::ZMode mode)
{
    if (mode == core::ZMode::Three) {
        Suggestion s;
        s.mode = mode;
        s.radius = radius;
        s.smooth = smooth;
        return chooseThree(rest, leans, s);
    }
    const double centre = rest.centre();
    const double spread = rest.spread();
    // The shorter lean decides: the range is the same on both sides of the rest.
    const double shorter = std::min(leans.in.level - centre, centre - leans.back.level);
    // Also keeps halfRange above 0, which restSteps divides by.
    if (shorter <= 0) {
        return std::string("the leans do not lie on both sides of the rest");
    }
    // Half range and rest spread in steps for a hysteresis of h percent.
    // The last key toward +6 goes out once the target step passes 5.5 plus the band.
    const auto halfRange = [&](int h) {
        // Chosen so that the shorter lean lands at step 6 plus the band. With a shorter lean of
        // 3000, 0 percent gives 3000 and 2 percent gives 18000 / 6.24, about 2885.
        return 6.0 * shorter / (5.5 + kLeanRoom + h * 12.0 / 100);
    };
    const auto restSteps = [&](int h) { return 6.0 * spread / halfRange(h); };
    std::optional<int> chosen;
    std::optional<int> widestKeepingRest;
    for (int h = 0; h <= 100; ++h) {
        const double band = h * 12.0 / 100;
        const double noise = restSteps(h) / 2;
        // Noise and band both grow with h, so later values fail too. The band alone is 0.48 at 4
        // percent, so 3 is the most this search can pick.
        if (noise + band > kRestRoom) {
            continue;
        }
        widestKeepingRest = h;
        // With a spread of 100 and a shorter lean of 3000, 1 percent gives a band of 0.12 against
        // 0.152 needed; 2 percent gives 0.24 against 0.154 and is chosen.
        if (band >= noise + kNoiseRoom) {
            chosen = h;
            break;
        }
    }
    if (!widestKeepingRest) {
        return tooNoisy(rest, leans);
    }
    Suggestion s;
    // When no band covers the noise, the widest one that still keeps the rest on step 0 is used,
    // and bandCoversNoise tells describe to say so.
    s.hysteresis = chosen.value_or(*widestKeepingRest);
    s.bandCoversNoise = chosen.has_value();
    s.radius = radius;
    s.smooth = smooth;
    const double d = halfRange(s.hysteresis);
    // Rounding inward makes the range slightly narrower, so the leans land a little further out
    // rather than short of the last key.
    s.zMin = fieldValue(core::TweakField::sbZmin, std::ceil(centre - d));
    s.zMax = fieldValue(core::TweakField::sbZmax, std::floor(centre + d));
    if (s.zMax <= s.zMin) {
        return std::string("the leans are too short for a range of Z min .. Z max");
    }
    s.band = s.hysteresis * 12.0 / 100;
    s.restLow = targetStep(rest.low, s.zMin, s.zMax);
    s.restHigh = targetStep(rest.high, s.zMin, s.zMax);
    s.leanIn = targetStep(leans.in.level, s.zMin, s.zMax);
    s.leanBack = targetStep(leans.back.level, s.zMin, s.zMax);
    // Mode "13" stops at Round(e - band) on the way up and Round(e + band) on the way down.
    const auto step = [](double e) { return core::roundToInt32(e); };
    // Tests the final bounds, after rounding and clamping: both ends of the rest must stay on step
    // 0 with the band taken either way.
    const bool restHolds = step(s.restLow - s.band) == 0 && step(s.restHigh + s.band) == 0 &&
                           step(s.restLow + s.band) == 0 && step(s.restHigh - s.band) == 0;
    // Each lean must still round to the end step after losing the band: 6.24 less 0.24 is 6.
    if (!restHolds || step(s.leanIn - s.band) < core::kMaxStep ||
        step(s.leanBack + s.band) > -core::kMaxStep) {
        return outOfFields();
    }
    return s;
}

} // namespace vistrel::trace
