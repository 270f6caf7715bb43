#include "tests/tools/EventTimeline.h"

#include "core/IndicatorGeometry.h"
#include "tools/ReplayTimeline.h"

#include <algorithm>
#include <limits>

namespace vistrel::trace {

EventTimeline::EventTimeline(const core::TweakSettings& settings, std::optional<int64_t> untilMs)
    : tuning_(core::conditioningTuning(settings)), step_(replayStepInputs(settings)),
      untilMs_(untilMs)
{
    ring_.setLevel(core::smoothingLevel(settings.seSmooth));
}

void EventTimeline::add(int64_t tMs, const core::Sample& sample)
{
    runTo(tMs - 1);
    // The polls of the quiet spell before the report saw the previous sample.
    int64_t lastQuiet = tMs - 1;
    if (untilMs_) {
        lastQuiet = std::min(lastQuiet, *untilMs_);
    }
    if (lastQuiet > polledMs_) {
        const auto z = core::computeZRepeated(current_, tuning_, ring_, lastQuiet - polledMs_);
        if (z && *z != zOut_) {
            zOut_ = *z;
            wakeController(polledMs_ + 1);
        }
        polledMs_ = lastQuiet;
    }
    current_ = sample;
    pollerResting_ = false;
    lastSampleMs_ = tMs;
}

void EventTimeline::finish()
{
    const int64_t end = replayEndMs(untilMs_, lastSampleMs_);
    runTo(end);
    if (controllerResting_) {
        wakeController(end + 1);
    }
}

void EventTimeline::runTo(int64_t lastMs)
{
    if (untilMs_) {
        lastMs = std::min(lastMs, *untilMs_);
    }
    for (;;) {
        const int64_t nextPoll = polledMs_ + (pollerResting_ ? kLookMs : 1);
        const int64_t nextTick =
            controllerResting_ ? std::numeric_limits<int64_t>::max() : nextTickMs_;
        if (std::min(nextPoll, nextTick) > lastMs) {
            return;
        }
        // A poll comes before the tick of the same millisecond.
        if (nextPoll <= nextTick) {
            poll(nextPoll);
        } else {
            tick(nextTick);
        }
    }
}

void EventTimeline::poll(int64_t tMs)
{
    ++polls_;
    // A look while resting stands for every poll since the last one.
    const auto z = core::computeZRepeated(current_, tuning_, ring_, tMs - polledMs_);
    polledMs_ = tMs;
    if (z && *z != zOut_) {
        zOut_ = *z;
        wakeController(tMs);
    }
    // Between reports the device is quiet: it speaks only with its next report.
    pollerResting_ = core::pollerMayRest(true, current_, tuning_, ring_, zOut_);
}

void EventTimeline::tick(int64_t tMs)
{
    ++ticks_;
    const core::StepKey key = core::decideStep(step_, zOut_, zStep_);
    zStep_ = core::stepAfter(zStep_, key);
    writeRow(tMs, zOut_, zStep_, key);
    nextTickMs_ = tMs + kTickMs;
    controllerResting_ = core::stepMayRest(key);
}

// The ticks slept through, up to tMs, get the rows of the tick that went to rest.
void EventTimeline::wakeController(int64_t tMs)
{
    if (!controllerResting_) {
        return;
    }
    for (; nextTickMs_ < tMs; nextTickMs_ += kTickMs) {
        writeRow(nextTickMs_, restZOut_, zStep_, core::StepKey::None);
    }
    controllerResting_ = false;
}

void EventTimeline::writeRow(int64_t tMs, int32_t zOut, int32_t zStep, core::StepKey key)
{
    appendTickRow(rows_, tMs, zOut, zStep, key);
    if (key == core::StepKey::None) {
        restZOut_ = zOut;
    }
}

} // namespace vistrel::trace
