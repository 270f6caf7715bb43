#pragma once

#include "core/TweakSettings.h"
#include "core/ZChain.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vistrel::trace {

// The Z chain as the program runs it when it follows the device's reports instead of a clock:
// the poller runs every millisecond only while something is left to settle, rests otherwise
// (looking only every kLookMs), and on waking brings the ring up to date for the polls it
// missed before it takes the new sample; the controller ticks on its 20 ms grid only until a
// tick sends nothing, and wakes again when ZOut changes. The ticks it rests through get the
// rows they would have had: its own values, frozen. The output is meant to equal
// ReplayTimeline's, row for row.
class EventTimeline
{
public:
    static constexpr int64_t kTickMs = core::kStepTickMs;
    static constexpr int64_t kLookMs = core::kRestingLookMs;

    EventTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs);

    // A report of the device at tMs; times must not decrease.
    void add(int64_t tMs, const core::Sample& sample);
    // Runs on to the end of the replay.
    void finish();

    const std::string& rows() const { return rows_; }
    // Polls and controller ticks actually run: what the program would wake for.
    int64_t polls() const { return polls_; }
    int64_t ticks() const { return ticks_; }

private:
    void runTo(int64_t lastMs);
    void poll(int64_t tMs);
    void tick(int64_t tMs);
    void wakeController(int64_t tMs);
    void writeRow(int64_t tMs, int32_t zOut, int32_t zStep, core::StepKey key);

    core::ConditioningTuning tuning_;
    core::StepInputs step_;
    std::optional<int64_t> untilMs_;
    core::SmoothingRing ring_;
    core::Sample current_;
    int64_t polledMs_ = 0; // the last poll run or caught up
    bool pollerResting_ = false;
    int64_t nextTickMs_ = kTickMs;
    bool controllerResting_ = false;
    int64_t lastSampleMs_ = 0;
    int32_t zOut_ = 0;
    int32_t zStep_ = 0;
    int32_t restZOut_ = 0; // ZOut of the tick that went to rest
    int64_t polls_ = 0;
    int64_t ticks_ = 0;
    std::string rows_;
};

} // namespace vistrel::trace
