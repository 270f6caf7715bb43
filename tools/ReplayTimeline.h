#pragma once

#include "core/TweakSettings.h"
#include "core/ZChain.h"
#include "core/ZEngine.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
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

// A quiet stretch: polls fromMs..toMs that all saw one sample and left ZOut as it was, and
// the ticks among them, none of which sent a key.
struct HoldRecord
{
    int64_t fromMs = 0;
    int64_t toMs = 0;
    core::Sample sample;
    bool inside = false;
    int32_t zOut = 0;
    int32_t zStep = 0;
};

// What consumes a replay, in time order: every poll, and every tick after its poll.
class TimelineSink
{
public:
    virtual ~TimelineSink() = default;
    virtual void poll(const PollRecord& record) = 0;
    virtual void tick(const TickRecord& record) = 0;
    // A stretch that may last weeks. Unless overridden, its polls and ticks one by one.
    virtual void hold(const HoldRecord& record);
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

// The program's Z engine on the trace's clock, with Z control on: a poll every millisecond
// (t = 1, 2, ...) using the latest sample at or before t, and a row for every 20th
// millisecond's step tick. Between samples the device is quiet; once the engine lets both the
// poller and the step tick rest, the rest up to the next sample goes to the sink as one hold,
// which the engine catches up at its next poll: a gap of days costs no more than a gap of a
// second.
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
    int32_t zOut() const { return engine_.zOut(); }
    int32_t zStep() const { return engine_.zStep(); }

private:
    void runTo(int64_t lastMs);
    void tick(int64_t tMs);
    void holdTo(int64_t lastMs, bool inside);

    core::ZEngine engine_;
    std::optional<int64_t> untilMs_;
    TimelineSink& sink_;
    core::Sample current_; // all zero until the first sample, as the position record at start
    int64_t nextPollMs_ = 1;
    int64_t lastSampleMs_ = 0;
};

// The replay's text in memory: a row `t_ms,zout,zstep,key` per tick.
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

// The replay's text written out as it is made, header first. Throws OutputError when a write
// fails (a closed pipe, a full disk).
class CsvStream : public TimelineSink
{
public:
    explicit CsvStream(std::FILE* out);

    void poll(const PollRecord&) override {}
    void tick(const TickRecord& record) override;
    void hold(const HoldRecord& record) override;
    // Writes what is still buffered; throws OutputError.
    void flush();

private:
    void flushIfFull();

    std::FILE* out_;
    std::string buffer_;
};

struct OutputError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace vistrel::trace
