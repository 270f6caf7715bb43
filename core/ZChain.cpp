#include "core/ZChain.h"

#include "core/Rounding.h"

#include <algorithm>
#include <cmath>

namespace vistrel::core {

namespace {

// The axes are centred on 32767 but scaled by 32768.
constexpr long double kCentre = 32767.0L;
constexpr long double kScale = 32768.0L;

long double offsetFromCentre(int32_t raw)
{
    return static_cast<long double>(raw) - kCentre;
}

} // namespace

ConditioningTuning conditioningTuning(const TweakSettings& settings)
{
    return {static_cast<double>(settings.seXZk), static_cast<double>(settings.seYZk),
            static_cast<double>(settings.sbZoffset), static_cast<double>(settings.sbRadius)};
}

void SmoothingRing::setLevel(int32_t level)
{
    level_ = std::clamp(level, int32_t{1}, kSlots);
}

int32_t SmoothingRing::push(int32_t value)
{
    slots_[static_cast<std::size_t>(position_ - 1)] = value;
    // Tested against the level only after the write: a position left beyond a lowered level
    // takes one more value outside the mean before it wraps.
    ++position_;
    if (position_ > level_) {
        position_ = 1;
    }
    return mean();
}

int32_t SmoothingRing::pushRepeated(int32_t value, int64_t count)
{
    if (count <= 0) {
        return mean();
    }
    if (position_ > level_) {
        // Left beyond a lowered level: one write out there, then back to slot 1.
        slots_[static_cast<std::size_t>(position_ - 1)] = value;
        position_ = 1;
        --count;
    }
    // From here the position stays within 1..level and walks round it.
    const int64_t start = position_ - 1;
    const int64_t writes = std::min<int64_t>(count, level_);
    for (int64_t i = 0; i < writes; ++i) {
        slots_[static_cast<std::size_t>((start + i) % level_)] = value;
    }
    position_ = static_cast<int32_t>((start + count) % level_) + 1;
    return mean();
}

bool SmoothingRing::holdsOnly(int32_t value) const
{
    return std::all_of(slots_.begin(), slots_.begin() + level_,
                       [value](int32_t slot) { return slot == value; });
}

int32_t SmoothingRing::mean() const
{
    int64_t sum = 0;
    for (int32_t i = 0; i < level_; ++i) {
        sum += slots_[static_cast<std::size_t>(i)];
    }
    return static_cast<int32_t>(sum / level_); // integer division cuts toward zero
}

bool insideRadius(int32_t rawX, int32_t rawY, double radius)
{
    const long double dx = offsetFromCentre(rawX);
    const long double dy = offsetFromCentre(rawY);
    const long double r = static_cast<long double>(radius) * kCentre / 100;
    return r >= std::sqrt(dx * dx + dy * dy); // on the circle counts as inside
}

double compensationFactor(int32_t rawX, int32_t rawY, const ConditioningTuning& tuning)
{
    const long double x = offsetFromCentre(rawX) / kScale;
    const long double y =
        static_cast<long double>(tuning.zoffset) / 100 + offsetFromCentre(rawY) / kScale;
    const long double k = static_cast<long double>(tuning.xzk) * (x * x) / 100 +
                          static_cast<long double>(tuning.yzk) * (y * y) / 100;
    return static_cast<double>(k);
}

namespace {

// The value a sample inside the circle puts into the ring.
int32_t compensated(const Sample& sample, const ConditioningTuning& tuning)
{
    const double k = compensationFactor(sample.rawX, sample.rawY, tuning);
    return truncToInt32((1 + static_cast<long double>(k)) *
                        static_cast<long double>(inputZ(sample.wZpos)));
}

} // namespace

std::optional<int32_t> computeZ(const Sample& sample, const ConditioningTuning& tuning,
                                SmoothingRing& ring)
{
    if (!insideRadius(sample.rawX, sample.rawY, tuning.radius)) {
        return std::nullopt;
    }
    return ring.push(compensated(sample, tuning));
}

std::optional<int32_t> computeZRepeated(const Sample& sample, const ConditioningTuning& tuning,
                                        SmoothingRing& ring, int64_t polls)
{
    if (polls <= 0 || !insideRadius(sample.rawX, sample.rawY, tuning.radius)) {
        return std::nullopt;
    }
    return ring.pushRepeated(compensated(sample, tuning), polls);
}

bool zOutSettled(const Sample& sample, const ConditioningTuning& tuning, const SmoothingRing& ring,
                 int32_t zOut)
{
    if (!insideRadius(sample.rawX, sample.rawY, tuning.radius)) {
        return true;
    }
    const int32_t value = compensated(sample, tuning);
    return zOut == value && ring.holdsOnly(value);
}

namespace {

// Mode "3" compares ZOut with lo and hi; the band moves the side the walk returns from.
struct ThreeThresholds
{
    int32_t lo;
    int32_t hi;
};

ThreeThresholds thresholdsOfThree(const StepInputs& in, int32_t zStep)
{
    const int64_t span = int64_t{in.zMax} - in.zMin;
    const long double band = static_cast<long double>(in.hysteresis) * span / 100;
    ThreeThresholds t{in.zMin, in.zMax};
    if (zStep > 0) {
        t.hi = truncToInt32(in.zMax - band);
    } else if (zStep < 0) {
        t.lo = truncToInt32(band + in.zMin);
    }
    return t;
}

StepKey decideThree(const StepInputs& in, int32_t zOut, int32_t zStep)
{
    const auto [lo, hi] = thresholdsOfThree(in, zStep);
    if (zOut > hi && zStep < kMaxStep) {
        return StepKey::F11;
    }
    if (zOut < lo && zStep > -kMaxStep) {
        return StepKey::F12;
    }
    if (lo < zOut && zOut < hi) {
        if (zStep > 0) {
            return StepKey::F12;
        }
        if (zStep < 0) {
            return StepKey::F11;
        }
    }
    return StepKey::None;
}

StepLevels levelsOfThree(const StepInputs& in, int32_t zStep)
{
    const auto [lo, hi] = thresholdsOfThree(in, zStep);
    // Above hi the walk goes on up (or starts); below lo it goes on down; on a step away from
    // 0 the side it returns from is the band's edge.
    StepLevels levels;
    if (zStep < kMaxStep) {
        levels.up = zStep < 0 ? lo : hi;
    }
    if (zStep > -kMaxStep) {
        levels.down = zStep > 0 ? hi : lo;
    }
    return levels;
}

StepKey decideThirteen(const StepInputs& in, int32_t zOut, int32_t zStep)
{
    const auto above = static_cast<long double>(int64_t{zOut} - in.zMin);
    const auto span = static_cast<long double>(int64_t{in.zMax} - in.zMin);
    const double target = static_cast<double>(12 * (above / span - 0.5L));
    const long double band = static_cast<long double>(in.hysteresis) * 12 / 100;
    const auto step = static_cast<double>(zStep);
    if (step == target) {
        return StepKey::None;
    }
    if (step < target && roundHalfEven(target - band) > step && zStep < kMaxStep) {
        return StepKey::F11;
    }
    if (step > target && roundHalfEven(target + band) < step && zStep > -kMaxStep) {
        return StepKey::F12;
    }
    return StepKey::None;
}

// Mode "13" rounds a floating-point target, so the level is found near its closed form by asking
// the decision itself: the keys are monotone in ZOut at a fixed step.
StepLevels levelsOfThirteen(const StepInputs& in, int32_t zStep)
{
    const auto span = static_cast<long double>(int64_t{in.zMax} - in.zMin);
    const long double band = static_cast<long double>(in.hysteresis) * 12 / 100;
    const auto zOutAt = [&](long double target) { return in.zMin + span * (target / 12 + 0.5L); };
    const auto sends = [&](int32_t zOut, StepKey key) {
        return decideThirteen(in, zOut, zStep) == key;
    };
    StepLevels levels;
    if (zStep < kMaxStep) {
        // The last ZOut that does not send F11.
        int32_t z = truncToInt32(std::floor(zOutAt(zStep + 0.5L + band)));
        while (sends(z, StepKey::F11)) {
            --z;
        }
        while (!sends(z + 1, StepKey::F11)) {
            ++z;
        }
        levels.up = z;
    }
    if (zStep > -kMaxStep) {
        // The first ZOut that does not send F12.
        int32_t z = truncToInt32(std::ceil(zOutAt(zStep - 0.5L - band)));
        while (sends(z, StepKey::F12)) {
            ++z;
        }
        while (!sends(z - 1, StepKey::F12)) {
            --z;
        }
        levels.down = z;
    }
    return levels;
}

} // namespace

StepLevels stepLevels(const StepInputs& inputs, int32_t zStep)
{
    if (inputs.zMax <= inputs.zMin) {
        return {};
    }
    switch (inputs.mode) {
    case ZMode::Three:
        return levelsOfThree(inputs, zStep);
    case ZMode::Thirteen:
        return levelsOfThirteen(inputs, zStep);
    case ZMode::Off:
        break;
    }
    return {};
}

StepKey decideStep(const StepInputs& inputs, int32_t zOut, int32_t zStep)
{
    if (inputs.zMax <= inputs.zMin) {
        return StepKey::None;
    }
    switch (inputs.mode) {
    case ZMode::Three:
        return decideThree(inputs, zOut, zStep);
    case ZMode::Thirteen:
        return decideThirteen(inputs, zOut, zStep);
    case ZMode::Off:
        break;
    }
    return StepKey::None;
}

} // namespace vistrel::core
