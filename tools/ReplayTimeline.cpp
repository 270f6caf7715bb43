#include "tools/ReplayTimeline.h"

#include "core/IndicatorGeometry.h"

#include <algorithm>
#include <charconv>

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
    for (; nextPollMs_ <= lastMs; ++nextPollMs_) {
        const auto z = core::computeZ(current_, tuning_, ring_);
        if (z) {
            zOut_ = *z;
        }
        sink_.poll({nextPollMs_, current_, z.has_value(), zOut_});
        if (nextPollMs_ % kTickMs == 0) {
            tick(nextPollMs_);
        }
    }
}

void ReplayTimeline::tick(int64_t tMs)
{
    const core::StepKey key = core::decideStep(step_, zOut_, zStep_);
    zStep_ = core::stepAfter(zStep_, key);
    sink_.tick({tMs, zOut_, zStep_, key});
}

void CsvRows::tick(const TickRecord& record)
{
    appendTickRow(rows_, record.tMs, record.zOut, record.zStep, record.key);
}

} // namespace vistrel::trace
