/*
 * Plays samples through the engine millisecond by millisecond and reports polls and ticks to a
 * sink. add and finish both go through runTo, which advances nextPollMs_ so that no millisecond is
 * played twice. Once poller and step logic rest, the remaining stretch goes to the sink as one
 * hold, which it may expand or write in bulk. Samples must come in time order, followed by finish.
 */
#include "tools/ReplayTimeline.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vistrel::trace {

namespace {

void appendNumber(std::string& out, int64_t value)
{
    // The longest int64_t takes 20 characters, so to_chars cannot run out of room and its error
    // code needs no check.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

const char* keyName(core::StepKey key)
{
    switch (key) {
    case core::StepKey::F11:
        return "F11";
    case core::StepKey::F12:
        return "F12";
    case core::StepKey::None:
        break;
    }
    return "-";
}

} // namespace

void appendTickRow(std::string& out, int64_t tMs, int32_t zOut, int32_t zStep, core::StepKey key)
{
    appendNumber(out, tMs);
    out += ',';
    appendNumber(out, zOut);
    out += ',';
    appendNumber(out, zStep);
    out += ',';
    out += keyName(key);
    out += '\n';
}

core::StepInputs replayStepInputs(const core::TweakSettings& settings)
{
    return core::ZEngine::stepInputsOf(settings);
}

ReplayTimeline::ReplayTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs,
                               TimelineSink& sink)
    : engine_(settings), untilMs_(untilMs), sink_(sink)
{
    engine_.setSwitch(0, true);
}

// If the previous sample came at 10, add(15, s) polls up to 14 with the old one; 15 is polled with
// s by the next add or by finish.
void ReplayTimeline::add(int64_t tMs, const core::Sample& sample)
{
    // Polls before this time still see the previous sample.
    runTo(tMs - 1);
    current_ = sample;
    lastSampleMs_ = tMs;
}

// Without this call the last sample would not be polled, since add stops short of the sample it
// brings.
void ReplayTimeline::finish()
{
    runTo(replayEndMs(untilMs_, lastSampleMs_));
}

void ReplayTimeline::runTo(int64_t lastMs)
{
    if (untilMs_) {
        lastMs = std::min(lastMs, *untilMs_);
    }
    while (nextPollMs_ <= lastMs) {
        const int64_t t = nextPollMs_++;
        // Until the next sample the device says nothing.
        const core::PollResult poll = engine_.poll(t, current_, true);
        sink_.poll({t, current_, poll.inside, poll.zOut});
        // The tick follows the poll of the same millisecond, so it works on the ZOut that poll
        // left.
        if (t % kTickMs == 0) {
            tick(t);
        }
        if (engine_.pollerResting() && engine_.stepResting() && nextPollMs_ <= lastMs) {
            // The stretch ends at lastMs because a new sample may wake the engine. The test for
            // time left avoids an empty hold.
            holdTo(lastMs, poll.inside);
        }
    }
}

// A resting step tick would send nothing: its row holds ZOut and ZStep as they are.
void ReplayTimeline::tick(int64_t tMs)
{
    if (!engine_.stepTickDue(tMs)) {
        sink_.tick({tMs, engine_.zOut(), engine_.zStep(), core::StepKey::None});
        return;
    }
    const core::TickResult result = engine_.tick(tMs, false);
    sink_.tick({tMs, result.zOut, result.zStep, result.key});
}

// The polls of the hold saw the sample of the last one and leave ZOut as it is; the engine
// brings its ring up to date at its next poll.
void ReplayTimeline::holdTo(int64_t lastMs, bool inside)
{
    sink_.hold({nextPollMs_, lastMs, current_, inside, engine_.zOut(), engine_.zStep()});
    nextPollMs_ = lastMs + 1;
}

// Expands the hold into the same calls, in the same order, that runTo would have made, so a sink
// needs no hold of its own to be correct.
void TimelineSink::hold(const HoldRecord& record)
{
    for (int64_t t = record.fromMs; t <= record.toMs; ++t) {
        poll({t, record.sample, record.inside, record.zOut});
        if (t % ReplayTimeline::kTickMs == 0) {
            tick({t, record.zOut, record.zStep, core::StepKey::None});
        }
    }
}

void CsvRows::tick(const TickRecord& record)
{
    appendTickRow(rows_, record.tMs, record.zOut, record.zStep, record.key);
}

namespace {
constexpr std::size_t kStreamBlock = std::size_t{1} << 16;
}

CsvStream::CsvStream(std::FILE* out) : out_(out)
{
    // A row is added only below kStreamBlock and takes at most 49 characters, so the spare 64
    // avoid a reallocation.
    buffer_.reserve(kStreamBlock + 64);
    buffer_ = "t_ms,zout,zstep,key\n";
}

void CsvStream::tick(const TickRecord& record)
{
    appendTickRow(buffer_, record.tMs, record.zOut, record.zStep, record.key);
    flushIfFull();
}

void CsvStream::hold(const HoldRecord& record)
{
    // Every row of a hold ends alike; only the time changes.
    std::string tail;
    appendTickRow(tail, 0, record.zOut, record.zStep, core::StepKey::None);
    // For ZOut 5 and ZStep 2, "0,5,2,-" becomes ",5,2,-", ready to follow any time.
    tail.erase(0, 1); // the time's "0"
    constexpr int64_t kTick = ReplayTimeline::kTickMs;
    // Rounds fromMs up to a tick: if kTick were 10, 41 would start at 50 and 50 would stay.
    // Stepping by ticks skips the polls between.
    for (int64_t t = (record.fromMs + kTick - 1) / kTick * kTick; t <= record.toMs; t += kTick) {
        appendNumber(buffer_, t);
        buffer_ += tail;
        flushIfFull();
    }
}

void CsvStream::flushIfFull()
{
    if (buffer_.size() >= kStreamBlock) {
        flush();
    }
}

// Also needed once at the end for the last partial block, as runReplay does. The fflush brings a
// write error out here, where it can be thrown, instead of at exit.
void CsvStream::flush()
{
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        throw OutputError(std::strerror(errno));
    }
    buffer_.clear();
    if (std::fflush(out_) != 0) {
        throw OutputError(std::strerror(errno));
    }
}

} // namespace vistrel::trace
