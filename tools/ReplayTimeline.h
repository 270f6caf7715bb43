#pragma once

#include "core/TweakSettings.h"
#include "core/ZChain.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vistrel::trace {

// Adds the CSV row of one controller tick, `t_ms,zout,zstep,key`, to out.
void appendTickRow(std::string& out, int64_t tMs, int32_t zOut, int32_t zStep, core::StepKey key);

// The Z chain on the program's clock: a poll every millisecond (t = 1, 2, ...) using the latest
// sample at or before t, and a controller tick after every 20th poll, with Z control on.
// Each tick adds a CSV row `t_ms,zout,zstep,key` to the output.
class ReplayTimeline
{
public:
    static constexpr int64_t kTickMs = 20;

    // until: the last millisecond polled; without it, the last sample's time rounded up to a
    // multiple of 20.
    ReplayTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs);

    // Adds a sample taking effect at tMs; times must not decrease.
    void add(int64_t tMs, const core::Sample& sample);
    // Runs the remaining polls up to the end of the replay.
    void finish();

    // The rows so far, without the header.
    const std::string& rows() const { return rows_; }
    int32_t zOut() const { return zOut_; }
    int32_t zStep() const { return zStep_; }

private:
    void runTo(int64_t lastMs);
    void tick(int64_t tMs);

    core::ConditioningTuning tuning_;
    core::StepInputs step_;
    std::optional<int64_t> untilMs_;
    core::SmoothingRing ring_;
    core::Sample current_; // all zero until the first sample, as the position record at start
    int64_t nextPollMs_ = 1;
    int64_t lastSampleMs_ = 0;
    int32_t zOut_ = 0;
    int32_t zStep_ = 0;
    std::string rows_;
};

} // namespace vistrel::trace
