#pragma once

#include "core/ZChain.h"
#include "tools/ReplayTimeline.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel::trace {

// Least, greatest, first and last value of a signal over a stretch of time.
struct ValueRange
{
    int32_t min = 0;
    int32_t max = 0;
    int32_t first = 0;
    int32_t last = 0;

    static ValueRange of(int32_t value) { return {value, value, value, value}; }
    void add(int32_t value);
    void append(const ValueRange& later);
};

// The polls of one stretch of time.
struct PollColumn
{
    ValueRange zIn;
    ValueRange zOut;
    bool outside = false; // some poll found the head outside the radius circle
};

// ZStep over one pixel column and the levels of the steps it took there.
struct StepColumn
{
    ValueRange zStep;
    std::optional<ValueRange> up;   // where the next F11 would go out; none at +6
    std::optional<ValueRange> down; // where the next F12 would go out; none at -6
};

// A tick of the window that sent a key, with ZStep after it.
struct KeyMark
{
    int64_t tMs = 0;
    core::StepKey key = core::StepKey::None;
    int32_t zStep = 0;
    bool operator==(const KeyMark&) const = default;
};

// Head positions seen on a square grid over the whole X/Y range; row 0 is the top (largest Y).
struct PathGrid
{
    static constexpr uint8_t kInside = 1;
    static constexpr uint8_t kOutside = 2;

    int cells = 0;
    std::vector<uint8_t> marks; // row by row, kInside | kOutside

    std::size_t index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cells) +
               static_cast<std::size_t>(column);
    }
    uint8_t at(int column, int row) const { return marks[index(column, row)]; }
};

// The time window drawn; without `toMs` it ends where the replay ends.
struct PlotWindow
{
    int64_t fromMs = 0;
    std::optional<int64_t> toMs;
};

// What the picture draws of a replay, gathered while the replay runs. Its size follows the
// picture's, not the trace's: the polls go into bins that double in width whenever they run out,
// and each pixel column later takes the bins that start in it.
class PlotData : public TimelineSink
{
public:
    PlotData(const core::StepInputs& step, PlotWindow window, int columns, int gridCells);

    void poll(const PollRecord& record) override;
    void tick(const TickRecord& record) override;
    void hold(const HoldRecord& record) override;
    // Called once the replay has polled its last millisecond.
    void finish(int64_t lastPolledMs);

    int64_t fromMs() const { return window_.fromMs; }
    int64_t toMs() const { return toMs_; }
    int64_t lastPolledMs() const { return lastPolledMs_; }
    int columns() const { return columns_; }
    // The pixel column of a time in the window.
    int columnOf(int64_t tMs) const;

    // Per pixel column; empty where no poll fell (the signal holds) or after the replay's end.
    std::vector<std::optional<PollColumn>> pollColumns() const;
    // Per pixel column up to the replay's end.
    std::vector<std::optional<StepColumn>> stepColumns() const;
    int32_t stepAtStart() const { return stepAtStart_; }
    const std::vector<KeyMark>& keys() const { return keys_; }
    const core::StepInputs& stepInputs() const { return step_; }
    const core::StepLevels& levelsAt(int32_t zStep) const;

    const PathGrid& path() const { return path_; }
    // Head position of the window's first and last poll.
    std::optional<core::Sample> firstSample() const { return first_; }
    std::optional<core::Sample> lastSample() const { return last_; }

private:
    // The bin of a time in the window, the bins widened until it has one.
    std::size_t binOf(int64_t tMs);
    void markPath(const core::Sample& sample, bool inside);
    void mark(int column, int row, uint8_t how);

    core::StepInputs step_;
    std::vector<core::StepLevels> levels_; // by ZStep + 6
    PlotWindow window_;
    int columns_;
    int64_t toMs_ = 0;
    int64_t lastPolledMs_ = 0;

    std::vector<std::optional<PollColumn>> bins_;
    std::size_t binLimit_;
    int64_t binMs_ = 1;

    int32_t stepAtStart_ = 0;
    std::vector<KeyMark> keys_;

    PathGrid path_;
    std::optional<core::Sample> first_;
    std::optional<core::Sample> last_;
    int lastCell_ = -1;
};

} // namespace vistrel::trace
