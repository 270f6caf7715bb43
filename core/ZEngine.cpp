#include "core/ZEngine.h"

#include "core/IndicatorGeometry.h"

#include <algorithm>

namespace vistrel::core {

namespace {

// The fields whose change wakes the chain: all it reads, and the device it polls.
bool chainInputsDiffer(const TweakSettings& a, const TweakSettings& b)
{
    return a.seID != b.seID || a.sbZmax != b.sbZmax || a.sbZmin != b.sbZmin || a.seXZk != b.seXZk ||
           a.seYZk != b.seYZk || a.sbZoffset != b.sbZoffset || a.sbRadius != b.sbRadius ||
           a.sbHisteresis != b.sbHisteresis || a.seSmooth != b.seSmooth || a.rgZtype != b.rgZtype;
}

} // namespace

ZEngine::ZEngine(const TweakSettings& tuning)
    : tuning_(tuning), conditioning_(conditioningTuning(tuning)), stepInputs_(stepInputsOf(tuning)),
      heldTuning_(conditioning_)
{
    ring_.setLevel(smoothingLevel(tuning.seSmooth));
}

StepInputs ZEngine::stepInputsOf(const TweakSettings& tuning)
{
    return {zModeFromIndex(tuning.rgZtype), outputBound(tuning.sbZmin), outputBound(tuning.sbZmax),
            static_cast<double>(tuning.sbHisteresis)};
}

PollResult ZEngine::poll(int64_t nowMs, const std::optional<Sample>& read, bool deviceQuiet,
                         bool paced)
{
    PollResult result;
    const bool stepWasResting = stepResting_;
    result.zOutChanged = catchUpQuietPolls(nowMs - 1, nowMs);
    if (read) {
        held_ = *read;
    }
    heldTuning_ = conditioning_;
    const std::optional<int32_t> zOut = computeZ(held_, heldTuning_, ring_);
    result.inside = zOut.has_value();
    if (zOut && *zOut != zOut_) {
        result.zOutChanged = true;
        takeZOut(*zOut, nowMs);
    }
    polledMs_ = std::max(nowMs, polledMs_);
    if (paced) {
        pollerResting_ = pollerMayRest(deviceQuiet, held_, heldTuning_, ring_, zOut_);
    }
    result.zOut = zOut_;
    result.pollerResting = pollerResting_;
    result.stepWoken = stepWasResting && !stepResting_;
    return result;
}

// The polls the driver left out saw the held sample with the tuning of the last poll. While
// the poller rests they move only the ring's write position; a late timer may leave out a
// few that count.
bool ZEngine::catchUpQuietPolls(int64_t throughMs, int64_t nowMs)
{
    if (polledMs_ < 0 || throughMs <= polledMs_) {
        return false;
    }
    const std::optional<int32_t> zOut =
        computeZRepeated(held_, heldTuning_, ring_, throughMs - polledMs_);
    polledMs_ = throughMs;
    if (!zOut || *zOut == zOut_) {
        return false;
    }
    takeZOut(*zOut, nowMs);
    return true;
}

void ZEngine::takeZOut(int32_t zOut, int64_t nowMs)
{
    zOut_ = zOut;
    wakeStepTick(nowMs);
}

StepKey ZEngine::dueKey() const
{
    return switchOn_ ? decideStep(stepInputs_, zOut_, zStep_) : StepKey::None;
}

TickResult ZEngine::tick(int64_t nowMs, bool modifiersHeld, bool paced)
{
    // The first tick after a wake runs off the period's beat and starts it again.
    const bool wokenOffBeat = stepWokenOffBeat_;
    stepWokenOffBeat_ = false;
    TickResult result;
    result.zOut = zOut_;
    result.zStep = zStep_;
    const StepKey key = dueKey();
    if (stepMayRest(key)) {
        restStepTick(paced);
        result.resting = stepResting_;
        return result;
    }
    // The game would get the key with the modifiers, Ctrl+Alt+F11: it waits until they are
    // let go.
    if (modifiersHeld) {
        result.waiting = true;
        scheduleNextTick(nowMs, wokenOffBeat, paced, result);
        return result;
    }
    zStep_ = stepAfter(zStep_, key);
    result.key = key;
    result.zStep = zStep_;
    scheduleNextTick(nowMs, true, paced, result);
    return result;
}

void ZEngine::scheduleNextTick(int64_t nowMs, bool restart, bool paced, TickResult& result)
{
    if (!paced) {
        return;
    }
    result.restarted = restart;
    if (restart) {
        nextStepTickMs_ = nowMs + kStepTickMs;
        return;
    }
    // On the period's beat; a tick later than a whole period goes on from itself.
    nextStepTickMs_ += kStepTickMs;
    if (nextStepTickMs_ < nowMs) {
        nextStepTickMs_ = nowMs + kStepTickMs;
    }
}

// A tick that sends nothing is followed by ticks that send nothing until ZOut, the tuning or
// the switch changes; each of those wakes it.
void ZEngine::restStepTick(bool paced)
{
    if (paced) {
        stepResting_ = true;
    }
}

bool ZEngine::wakeStepTick(int64_t nowMs)
{
    if (!stepResting_) {
        return false;
    }
    stepResting_ = false;
    stepWokenOffBeat_ = true;
    nextStepTickMs_ = nowMs + (kStepTickMs - nowMs % kStepTickMs) % kStepTickMs;
    return true;
}

bool ZEngine::wakePoller()
{
    const bool wasResting = pollerResting_;
    pollerResting_ = false;
    return wasResting;
}

Woken ZEngine::setTuning(int64_t nowMs, const TweakSettings& tuning)
{
    Woken woken;
    const bool chainChanged = chainInputsDiffer(tuning, tuning_);
    const int32_t level = smoothingLevel(tuning.seSmooth);
    if (level != ring_.level()) {
        // The polls left out so far averaged over the old level.
        if (pollerResting_) {
            const bool stepWasResting = stepResting_;
            catchUpQuietPolls(nowMs - 1, nowMs);
            woken.stepTick = stepWasResting && !stepResting_;
        }
        ring_.setLevel(level);
    }
    tuning_ = tuning;
    conditioning_ = conditioningTuning(tuning);
    stepInputs_ = stepInputsOf(tuning);
    if (chainChanged) {
        woken.poller = wakePoller();
        woken.stepTick = wakeStepTick(nowMs) || woken.stepTick;
    }
    return woken;
}

void ZEngine::place(int32_t zOut, int32_t zStep)
{
    zOut_ = zOut;
    zStep_ = std::clamp(zStep, -kMaxStep, kMaxStep);
}

Woken ZEngine::setSwitch(int64_t nowMs, bool on)
{
    switchOn_ = on;
    return {false, wakeStepTick(nowMs)};
}

} // namespace vistrel::core
