#include "tools/ReplayTimeline.h"

#include "core/IndicatorGeometry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace vistrel::trace {

namespace {

void appendNumber(std::string& out, int64_t value)
{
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
    return {core::zModeFromIndex(settings.rgZtype), core::outputBound(settings.sbZmin),
            core::outputBound(settings.sbZmax), static_cast<double>(settings.sbHisteresis)};
}

ReplayTimeline::ReplayTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs,
                               TimelineSink& sink)
    : tuning_(core::conditioningTuning(settings)), step_(replayStepInputs(settings)),
      untilMs_(untilMs), sink_(sink)
{
    ring_.setLevel(core::smoothingLevel(settings.seSmooth));
}

void ReplayTimeline::add(int64_t tMs, const core::Sample& sample)
{
    // Polls before this time still see the previous sample.
    runTo(tMs - 1);
    current_ = sample;
    lastSampleMs_ = tMs;
}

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
        const auto z = core::computeZ(current_, tuning_, ring_);
        if (z) {
            zOut_ = *z;
        }
        sink_.poll({t, current_, z.has_value(), zOut_});
        // A tick that sent nothing is followed by ticks that send nothing while ZOut stays.
        if (t % kTickMs == 0 && core::stepMayRest(tick(t)) && nextPollMs_ <= lastMs &&
            core::zOutSettled(current_, tuning_, ring_, zOut_)) {
            holdTo(lastMs);
        }
    }
}

core::StepKey ReplayTimeline::tick(int64_t tMs)
{
    const core::StepKey key = core::decideStep(step_, zOut_, zStep_);
    zStep_ = core::stepAfter(zStep_, key);
    sink_.tick({tMs, zOut_, zStep_, key});
    return key;
}

void ReplayTimeline::holdTo(int64_t lastMs)
{
    const int64_t polls = lastMs - nextPollMs_ + 1;
    // Only the ring's write position moves; it matters once the sample changes.
    const bool inside = core::computeZRepeated(current_, tuning_, ring_, polls).has_value();
    sink_.hold({nextPollMs_, lastMs, current_, inside, zOut_, zStep_});
    nextPollMs_ = lastMs + 1;
}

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
    tail.erase(0, 1); // the time's "0"
    constexpr int64_t kTick = ReplayTimeline::kTickMs;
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
