#pragma once

#include "core/TweakSettings.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vistrel::core {

// One poll of the device: X and Y as read (never swapped or inverted) and the Z reading as
// reported.
struct Sample
{
    int32_t rawX = 0;
    int32_t rawY = 0;
    uint32_t wZpos = 0;
};

// Input Z: the device reports Z the other way round.
constexpr int32_t inputZ(uint32_t wZpos)
{
    return static_cast<int32_t>(65535 - static_cast<int64_t>(wZpos));
}

// The tuning values the conditioning reads, as the Tweak fields hold them (percent).
struct ConditioningTuning
{
    double xzk;     // weight of the X compensation term (seXZk)
    double yzk;     // weight of the Y compensation term (seYZk)
    double zoffset; // shift of the Y term's centre (sbZoffset)
    double radius;  // radius of the gate circle (sbRadius)
};

ConditioningTuning conditioningTuning(const TweakSettings& settings);

// The smoothing ring: 64 slots numbered 1..64, the slot written next and how many slots, counted
// from slot 1, the mean covers. Nothing ever clears it.
class SmoothingRing
{
public:
    static constexpr int32_t kSlots = 64;

    // Limits the level to 1..64; the slots and the write position stay as they are.
    void setLevel(int32_t level);
    int32_t level() const { return level_; }
    // 1-based number of the slot that the next value goes to.
    int32_t position() const { return position_; }
    // Content of slot n, 1..64.
    int32_t slot(int32_t n) const { return slots_[static_cast<std::size_t>(n - 1)]; }

    // Writes the value at the position, advances, wraps to 1 past the level; returns the new mean.
    int32_t push(int32_t value);
    // The same as `count` pushes of one value, without walking them: a long run fills every
    // slot the mean covers. Returns the mean.
    int32_t pushRepeated(int32_t value, int64_t count);
    // Whether every slot the mean covers holds the value: more of it leaves the mean alone.
    bool holdsOnly(int32_t value) const;
    // Mean of slots 1..level, cut toward zero.
    int32_t mean() const;

private:
    std::array<int32_t, kSlots> slots_{};
    int32_t position_ = 1;
    int32_t level_ = kSlots;
};

// Gate, compensation and smoothing of one sample. Inside the radius circle the compensated value
// goes into the ring and the new ZOut is returned; outside, nothing changes and the result is
// empty.
std::optional<int32_t> computeZ(const Sample& sample, const ConditioningTuning& tuning,
                                SmoothingRing& ring);

// The same as `polls` calls of computeZ with one sample and one tuning: what the polls of a
// quiet spell would have left. Empty when the head is outside the circle or polls is 0.
std::optional<int32_t> computeZRepeated(const Sample& sample, const ConditioningTuning& tuning,
                                        SmoothingRing& ring, int64_t polls);

// Whether further polls of this sample leave ZOut as it is: the head is outside the circle,
// or ZOut and every averaged slot already hold the sample's value. Then only the write
// position moves.
bool zOutSettled(const Sample& sample, const ConditioningTuning& tuning, const SmoothingRing& ring,
                 int32_t zOut);

// Whether the head lies inside the gate circle of the given radius (percent of the half range).
bool insideRadius(int32_t rawX, int32_t rawY, double radius);

// Compensation factor K for the head's offset from the centre, rounded to a double.
double compensationFactor(int32_t rawX, int32_t rawY, const ConditioningTuning& tuning);

// The key one controller tick sends.
enum class StepKey
{
    None,
    F11, // one step narrower: ZStep + 1
    F12, // one step wider: ZStep - 1
};

inline constexpr int32_t kMaxStep = 6; // ZStep stays within -6..+6

// The pace the results are defined by: a poll every millisecond and a step tick every 20 ms.
// Neither has to run while nothing can come of it: a resting poller still reads every
// 100 ms, which is when plugged devices are looked for.
inline constexpr int kPollMs = 1;
inline constexpr int kStepTickMs = 20;
inline constexpr int kRestingLookMs = 100;

// Whether the poller may rest: the device tells when it speaks (or there is none at the ID)
// and further polls of the held sample would leave ZOut as it is.
inline bool pollerMayRest(bool deviceQuiet, const Sample& held, const ConditioningTuning& tuning,
                          const SmoothingRing& ring, int32_t zOut)
{
    return deviceQuiet && zOutSettled(held, tuning, ring, zOut);
}

// Whether the step controller may sleep after a tick: one that sends nothing is followed by
// ticks that send nothing until ZOut, a Tweak value or the switch changes.
constexpr bool stepMayRest(StepKey sent)
{
    return sent == StepKey::None;
}

// What the step controller reads on a tick besides ZOut and ZStep.
struct StepInputs
{
    ZMode mode;
    int32_t zMin; // output range, as the output gauge holds it
    int32_t zMax;
    double hysteresis; // percent of the range, unrounded
};

// Decision of one controller tick with Z control on. Sends nothing in mode Off and when the range
// is empty (zMax <= zMin).
StepKey decideStep(const StepInputs& inputs, int32_t zOut, int32_t zStep);

// The ZOut levels the controller acts on at a step: the next F11 goes out while ZOut is above `up`,
// the next F12 while ZOut is below `down`. Empty where that key cannot come (a limit of +-6, mode
// Off, an empty range). Mode "3" has two single exceptions: on a step below 0 ZOut equal to Zmax
// sends nothing, on a step above 0 ZOut equal to Zmin sends nothing.
struct StepLevels
{
    std::optional<int32_t> up;
    std::optional<int32_t> down;
};

StepLevels stepLevels(const StepInputs& inputs, int32_t zStep);

// ZStep after the key has been sent.
constexpr int32_t stepAfter(int32_t zStep, StepKey key)
{
    return key == StepKey::F11 ? zStep + 1 : (key == StepKey::F12 ? zStep - 1 : zStep);
}

} // namespace vistrel::core
