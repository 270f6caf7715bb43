#include "core/ZEngine.h"

#include "core/IndicatorGeometry.h"

#include <algorithm>
#include <limits>

namespace vistrel::core {

namespace {

// The fields whose change wakes the chain: all it reads, and the device it polls.
bool chainInputsDiffer(const TweakSettings& a, const TweakSettings& b)
{
    return a.seID != b.seID || a.sbZmax != b.sbZmax || a.sbZmin != b.sbZmin || a.seXZk != b.seXZk ||
           a.seYZk != b.seYZk || a.sbZoffset != b.sbZoffset || a.sbRadius != b.sbRadius ||
           a.sbHisteresis != b.sbHisteresis || a.seSmooth != b.seSmooth || a.rgZtype != b.rgZtype;
}

// The first step tick at or after ms.
int64_t tickAtOrAfter(int64_t ms)
{
    return ms + (kStepTickMs - ms % kStepTickMs) % kStepTickMs;
}

constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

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
    tickedMs_ = std::max(tickedMs_, nowMs);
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
    nextStepTickMs_ = tickAtOrAfter(nowMs);
    return true;
}

PollResult ZEngine::report(int64_t nowMs, const std::optional<Sample>& read)
{
    // The tick of this millisecond has read its poll: the report is the next one's.
    int64_t ms = std::max(nowMs, tickedMs_ + 1);
    if (ms == polledMs_ && beforeReport_.ms == ms) {
        // Another report in the millisecond: the poll reads only the latest.
        ring_ = beforeReport_.ring;
        zOut_ = beforeReport_.zOut;
        stepResting_ = beforeReport_.stepResting;
        nextStepTickMs_ = beforeReport_.nextStepTickMs;
        stepWokenOffBeat_ = beforeReport_.stepWokenOffBeat;
        polledMs_ = ms - 1;
    } else {
        ms = std::max(ms, polledMs_ + 1);
    }
    PollResult result;
    const bool stepWasResting = stepResting_;
    const int32_t zOutBefore = zOut_;
    catchUpBefore(ms);
    beforeReport_ = {ms, ring_, zOut_, stepResting_, nextStepTickMs_, stepWokenOffBeat_};
    if (read) {
        held_ = *read;
    }
    heldTuning_ = conditioning_;
    const std::optional<int32_t> zOut = computeZ(held_, heldTuning_, ring_);
    polledMs_ = ms;
    result.inside = zOut.has_value();
    if (zOut && *zOut != zOut_) {
        takeZOut(*zOut, ms);
    }
    // Nothing polls between reports.
    pollerResting_ = true;
    result.zOut = zOut_;
    result.zOutChanged = zOut_ != zOutBefore;
    result.pollerResting = true;
    result.stepWoken = stepWasResting && !stepResting_;
    return result;
}

void ZEngine::catchUp(int64_t throughMs)
{
    walkHeldSample(throughMs);
}

// The polls before nowMs with their ticks. A tick that would send a key was left behind: the
// rest of the span is caught up past it, and the key goes out late, at the driver's next look
// at nextDueMs().
void ZEngine::catchUpBefore(int64_t nowMs)
{
    if (walkHeldSample(nowMs - 1)) {
        catchUpQuietPolls(nowMs - 1, nowMs);
    }
}

std::optional<int64_t> ZEngine::nextDueMs() const
{
    if (!switchOn_) {
        return std::nullopt;
    }
    ZEngine ahead = *this;
    return ahead.walkHeldSample(kNoEnd);
}

// A tick that reads the same ZOut and ZStep as the one that went to rest sends nothing again,
// so only the ticks after a span that moved ZOut need deciding, and they read ZOut at their own
// millisecond only: a span is caught up in closed form to each of them.
std::optional<int64_t> ZEngine::walkHeldSample(int64_t throughMs)
{
    if (polledMs_ < 0) {
        return std::nullopt;
    }
    for (;;) {
        // The tick of a millisecond already polled.
        if (!stepResting_ && nextStepTickMs_ <= polledMs_) {
            if (dueKey() != StepKey::None) {
                return nextStepTickMs_;
            }
            stepResting_ = true;
            stepWokenOffBeat_ = false;
        }
        if (polledMs_ >= throughMs) {
            return std::nullopt;
        }
        if (stepResting_ && zOutSettled(held_, heldTuning_, ring_, zOut_)) {
            if (throughMs != kNoEnd) {
                computeZRepeated(held_, heldTuning_, ring_, throughMs - polledMs_);
                polledMs_ = throughMs;
            }
            return std::nullopt;
        }
        const int64_t nextTick = stepResting_ ? tickAtOrAfter(polledMs_ + 1) : nextStepTickMs_;
        const int64_t to = std::min(nextTick, throughMs);
        const std::optional<int32_t> zOut =
            computeZRepeated(held_, heldTuning_, ring_, to - polledMs_);
        polledMs_ = to;
        if (zOut && *zOut != zOut_) {
            takeZOut(*zOut, to);
        }
    }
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
            catchUpBefore(nowMs);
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
    // The ticks due so far ran with the switch as it was: with it off they went to rest.
    catchUpBefore(nowMs);
    switchOn_ = on;
    return {false, wakeStepTick(nowMs)};
}

} // namespace vistrel::core
