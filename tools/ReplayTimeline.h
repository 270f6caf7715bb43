#pragma once

#include "core/TweakSettings.h"
#include "core/ZChain.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vistrel::trace {

// One poll of the replay: the sample it saw and what the conditioning made of it.
struct PollRecord
{
    int64_t tMs = 0;
    core::Sample sample;
    bool inside = false; // head inside the radius circle: ZOut followed the sample
    int32_t zOut = 0;    // after this poll
};

// One controller tick: ZOut as the tick read it, the key it sent and ZStep after the key.
struct TickRecord
{
    int64_t tMs = 0;
    int32_t zOut = 0;
    int32_t zStep = 0;
    core::StepKey key = core::StepKey::None;
};

// What consumes a replay, in time order: every poll, and every tick after its poll.
class TimelineSink
{
public:
    virtual ~TimelineSink() = default;
    virtual void poll(const PollRecord& record) = 0;
    virtual void tick(const TickRecord& record) = 0;
};

// The step controller's inputs as a replay holds them for its whole run.
core::StepInputs replayStepInputs(const core::TweakSettings& settings);

// The last millisecond a replay polls: until, or without it the last sample's time rounded up
// to a whole controller tick.
constexpr int64_t replayEndMs(std::optional<int64_t> untilMs, int64_t lastSampleMs)
{
    return untilMs.value_or((lastSampleMs + core::kStepTickMs - 1) / core::kStepTickMs *
                            core::kStepTickMs);
}

// Adds the CSV row of one controller tick, `t_ms,zout,zstep,key`, to out.
void appendTickRow(std::string& out, int64_t tMs, int32_t zOut, int32_t zStep, core::StepKey key);

// The Z chain on the program's clock: a poll every millisecond (t = 1, 2, ...) using the latest
// sample at or before t, and a controller tick after every 20th poll, with Z control on.
class ReplayTimeline
{
public:
    static constexpr int64_t kTickMs = core::kStepTickMs;

    // until: the last millisecond polled; without it, the last sample's time rounded up to a
    // multiple of 20. The sink must outlive the timeline.
    ReplayTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs,
                   TimelineSink& sink);

    // Adds a sample taking effect at tMs; times must not decrease.
    void add(int64_t tMs, const core::Sample& sample);
    // Runs the remaining polls up to the end of the replay.
    void finish();

    // The last millisecond polled so far (0 before the first poll).
    int64_t lastPolledMs() const { return nextPollMs_ - 1; }
    int32_t zOut() const { return zOut_; }
    int32_t zStep() const { return zStep_; }

private:
    void runTo(int64_t lastMs);
    void tick(int64_t tMs);

    core::ConditioningTuning tuning_;
    core::StepInputs step_;
    std::optional<int64_t> untilMs_;
    TimelineSink& sink_;
    core::SmoothingRing ring_;
    core::Sample current_; // all zero until the first sample, as the position record at start
    int64_t nextPollMs_ = 1;
    int64_t lastSampleMs_ = 0;
    int32_t zOut_ = 0;
    int32_t zStep_ = 0;
};

// The replay's text: a row `t_ms,zout,zstep,key` per tick.
class CsvRows : public TimelineSink
{
public:
    void poll(const PollRecord&) override {}
    void tick(const TickRecord& record) override;

    // The rows so far, without the header.
    const std::string& rows() const { return rows_; }

private:
    std::string rows_;
};

} // namespace vistrel::trace
