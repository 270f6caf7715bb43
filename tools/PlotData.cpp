/*
 * Condenses a replay into data sized by the picture and not by the length of the trace, apart from
 * the list of key presses. Records arrive through poll, hold and tick in time order: values go
 * into time bins, positions into a grid of marks, key presses into the list. finish then sets the
 * time axis, and after it the bins and keys can be turned into picture columns.
 */
#include "tools/PlotData.h"

#include <algorithm>
#include <cstdlib>

namespace vistrel::trace {

namespace {

// Grid cell of a raw axis value 0..65535.
int cellOf(int32_t raw, int cells)
{
    // Dividing by 65536 keeps the top value inside the grid: with 100 cells, 65535 gives cell 99.
    // Values outside the axis range go to the nearest edge cell.
    const int64_t clamped = std::clamp<int64_t>(raw, 0, 65535);
    return static_cast<int>(clamped * cells / 65536);
}

// The second argument must be the later one in time, since its last value becomes the joined
// column's. An empty side leaves the other as it is.
void merge(std::optional<PollColumn>& into, const std::optional<PollColumn>& later)
{
    if (!later) {
        return;
    }
    if (!into) {
        into = later;
        return;
    }
    into->zIn.append(later->zIn);
    into->zOut.append(later->zOut);
    into->outside = into->outside || later->outside;
}

// Missing values are passed over, so the range stays empty until a first real one starts it.
void addTo(std::optional<ValueRange>& range, const std::optional<int32_t>& value)
{
    if (!value) {
        return;
    }
    if (range) {
        range->add(*value);
    } else {
        range = ValueRange::of(*value);
    }
}

} // namespace

void ValueRange::add(int32_t value)
{
    min = std::min(min, value);
    max = std::max(max, value);
    last = value;
}

void ValueRange::append(const ValueRange& later)
{
    min = std::min(min, later.min);
    max = std::max(max, later.max);
    last = later.last;
}

PlotData::PlotData(const core::StepInputs& step, PlotWindow window, int columns, int gridCells)
    : step_(step), window_(window), columns_(std::max(columns, 1)),
      // At least two bins per column, so a bin never strays more than half a column.
      binLimit_(static_cast<std::size_t>(columns_) * 4)
{
    // Filled in rising order, so step s sits at index s + kMaxStep, as levelsAt expects.
    for (int32_t s = -core::kMaxStep; s <= core::kMaxStep; ++s) {
        levels_.push_back(core::stepLevels(step_, s));
    }
    bins_.resize(binLimit_);
    path_.cells = std::max(gridCells, 1);
    path_.marks.assign(
        static_cast<std::size_t>(path_.cells) * static_cast<std::size_t>(path_.cells), 0);
}

// A step beyond either limit gets the outermost entry, so the index stays inside the table.
const core::StepLevels& PlotData::levelsAt(int32_t zStep) const
{
    const int index = std::clamp(zStep, -core::kMaxStep, core::kMaxStep) + core::kMaxStep;
    return levels_[static_cast<std::size_t>(index)];
}

// Expects a time at or after the window's start. While the time lies past the last bin, neighbours
// are joined, the upper half is emptied and the bin width doubles. With 8 bins 1 ms wide, 20 ms
// after the start needs widths 2 and then 4, and lands in bin 5. An index from before such a call
// may no longer fit.
std::size_t PlotData::binOf(int64_t tMs)
{
    auto index = static_cast<std::size_t>((tMs - window_.fromMs) / binMs_);
    while (index >= binLimit_) {
        // Joining in place works because target i never gets ahead of its sources 2i and 2i + 1.
        for (std::size_t i = 0; i < binLimit_ / 2; ++i) {
            std::optional<PollColumn> joined = bins_[2 * i];
            merge(joined, bins_[2 * i + 1]);
            bins_[i] = joined;
        }
        std::fill(bins_.begin() + static_cast<std::ptrdiff_t>(binLimit_ / 2), bins_.end(),
                  std::nullopt);
        binMs_ *= 2;
        index = static_cast<std::size_t>((tMs - window_.fromMs) / binMs_);
    }
    return index;
}

void PlotData::poll(const PollRecord& record)
{
    if (record.tMs < window_.fromMs || (window_.toMs && record.tMs > *window_.toMs)) {
        return;
    }
    const int32_t zIn = core::inputZ(record.sample.wZpos);
    merge(bins_[binOf(record.tMs)],
          PollColumn{ValueRange::of(zIn), ValueRange::of(record.zOut), !record.inside});
    markPath(record.sample, record.inside);
}

// The same as its polls one by one: they are alike, so each bin they fall in takes the
// values once, and the path gets one position.
void PlotData::hold(const HoldRecord& record)
{
    // The ticks before the window sent no key: the step at its start is the hold's.
    constexpr int64_t kTick = ReplayTimeline::kTickMs;
    // Finds the last tick before the window and asks whether the hold covers it. With ticks of 50
    // ms, a window from 120 and a hold from 90 to 200, lastBefore is 119 and the tick 100, so the
    // hold's step counts. The test against 0 matters for a window from 0, where -1 / kTick * kTick
    // would round to 0 and look like a tick.
    const int64_t lastBefore = std::min(record.toMs, window_.fromMs - 1);
    if (lastBefore >= 0 && lastBefore / kTick * kTick >= record.fromMs) {
        stepAtStart_ = record.zStep;
    }
    const int64_t from = std::max(record.fromMs, window_.fromMs);
    const int64_t to = window_.toMs ? std::min(record.toMs, *window_.toMs) : record.toMs;
    if (from > to) {
        return;
    }
    // The end is looked up first because it may double the bin width. The bin of the start, taken
    // afterwards, then uses the final width; the other way round it could be out of date.
    const std::size_t last = binOf(to);
    const PollColumn column{ValueRange::of(core::inputZ(record.sample.wZpos)),
                            ValueRange::of(record.zOut), !record.inside};
    for (std::size_t b = binOf(from); b <= last; ++b) {
        merge(bins_[b], column);
    }
    markPath(record.sample, record.inside);
}

void PlotData::markPath(const core::Sample& sample, bool inside)
{
    // The path: a line of cells from the last position, so that a jump stays connected.
    const int cells = path_.cells;
    const int column = cellOf(sample.rawX, cells);
    // Rows count from the top, so Y is flipped: raw 0 lands in the bottom row.
    const int row = cells - 1 - cellOf(sample.rawY, cells);
    const uint8_t how = inside ? PathGrid::kInside : PathGrid::kOutside;
    mark(column, row, how);
    if (lastCell_ >= 0) {
        int c = lastCell_ % cells;
        int r = lastCell_ / cells;
        const int dc = std::abs(column - c);
        const int dr = -std::abs(row - r);
        const int sc = c < column ? 1 : -1;
        const int sr = r < row ? 1 : -1;
        // Bresenham's line, where one round may move a column, a row or both. From (0,0) to (2,1)
        // err starts at 1; the first round moves both ways to (1,1), the second moves one column
        // to (2,1) and ends. The cells on the way take the new position's mark.
        int err = dc + dr;
        // The cell left keeps its own mark.
        while (c != column || r != row) {
            const int e2 = 2 * err;
            if (e2 >= dr) {
                err += dr;
                c += sc;
            }
            if (e2 <= dc) {
                err += dc;
                r += sr;
            }
            mark(c, r, how);
        }
    }
    lastCell_ = row * cells + column;
    if (!first_) {
        first_ = sample;
    }
    last_ = sample;
}

void PlotData::mark(int column, int row, uint8_t how)
{
    // Combined with what is there, so a cell passed both inside and outside keeps both marks.
    path_.marks[path_.index(column, row)] |= how;
}

void PlotData::tick(const TickRecord& record)
{
    // Before the window a tick leaves just its step behind, from which the first step column
    // starts; its key is not listed.
    if (record.tMs < window_.fromMs) {
        stepAtStart_ = record.zStep;
        return;
    }
    if (record.key != core::StepKey::None && (!window_.toMs || record.tMs <= *window_.toMs)) {
        keys_.push_back({record.tMs, record.key, record.zStep});
    }
}

void PlotData::finish(int64_t lastPolledMs)
{
    lastPolledMs_ = lastPolledMs;
    // An empty replay still gets a tick's width of time axis.
    toMs_ = window_.toMs.value_or(std::max(lastPolledMs, window_.fromMs + ReplayTimeline::kTickMs));
}

// Needs finish to have run, which makes the span positive. With a window of 0 to 1000 ms and 100
// columns, 250 falls in column 25, while 1000 would give 100 and is clamped to 99.
int PlotData::columnOf(int64_t tMs) const
{
    const int64_t span = toMs_ - window_.fromMs;
    const int64_t column = (tMs - window_.fromMs) * columns_ / span;
    return static_cast<int>(std::clamp<int64_t>(column, 0, columns_ - 1));
}

std::vector<std::optional<PollColumn>> PlotData::pollColumns() const
{
    std::vector<std::optional<PollColumn>> columns(static_cast<std::size_t>(columns_));
    // Bins are visited from early to late, as merge needs, and each goes as a whole to the column
    // of its start time.
    for (std::size_t b = 0; b < bins_.size(); ++b) {
        const int64_t startMs = window_.fromMs + static_cast<int64_t>(b) * binMs_;
        if (bins_[b] && startMs <= toMs_) {
            merge(columns[static_cast<std::size_t>(columnOf(startMs))], bins_[b]);
        }
    }
    return columns;
}

std::vector<std::optional<StepColumn>> PlotData::stepColumns() const
{
    std::vector<std::optional<StepColumn>> columns(static_cast<std::size_t>(columns_));
    const int64_t endMs = std::min(lastPolledMs_, toMs_);
    if (endMs < std::max<int64_t>(window_.fromMs, 1)) { // the first poll is at 1
        return columns;
    }
    int32_t step = stepAtStart_;
    auto key = keys_.begin();
    // The step carries over from one column to the next, so a column without keys shows the step
    // still in force. Columns after the last polled time stay empty.
    for (int c = 0; c <= columnOf(endMs); ++c) {
        StepColumn column{ValueRange::of(step), std::nullopt, std::nullopt};
        const auto visit = [&](int32_t s) {
            addTo(column.up, levelsAt(s).up);
            addTo(column.down, levelsAt(s).down);
        };
        visit(step);
        // Each key is used up once, which relies on the list being in time order. Entering with
        // step 2 and taking keys to 3 and 4 gives the range 2 to 4 with 4 as its last value, and
        // the levels of all three steps.
        for (; key != keys_.end() && columnOf(key->tMs) == c; ++key) {
            step = key->zStep;
            column.zStep.add(step);
            visit(step);
        }
        columns[static_cast<std::size_t>(c)] = column;
    }
    return columns;
}

} // namespace vistrel::trace
