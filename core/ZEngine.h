#pragma once

#include "core/TweakSettings.h"
#include "core/ZChain.h"

#include <cstdint>
#include <optional>

namespace vistrel::core {

// What one poll did.
struct PollResult
{
    bool inside = false;        // this poll's sample lay inside the circle: ZOut followed it
    int32_t zOut = 0;           // ZOut after the poll
    bool zOutChanged = false;   // ZOut moved, in the caught-up polls or in this one
    bool pollerResting = false; // the poller may rest now: look every kRestingLookMs only
    bool stepWoken = false;     // the step tick was woken: it is due at nextStepTickMs()
};

// What one step tick did.
struct TickResult
{
    StepKey key = StepKey::None; // the key to send now
    int32_t zOut = 0;            // ZOut as the tick read it
    int32_t zStep = 0;           // ZStep after the key
    bool waiting = false;        // a key is due but the hotkey's modifiers are still held
    bool resting = false;        // the tick rests: nothing is due until something wakes it
    // The period starts again at this tick: a key went out (after a late tick the next one
    // would come a few milliseconds after it), or this was the first tick after a wake.
    bool restarted = false;
};

// What a setter woke.
struct Woken
{
    bool poller = false;
    bool stepTick = false; // due at nextStepTickMs()
};

// The Z control loop without a window or a clock: the poller's chain (held sample, smoothing
// ring, ZOut), the step controller (ZStep) and the pace of both. Time comes in as milliseconds
// counted from the engine's start, never decreasing. A driver calls poll() when its poll is
// due and tick() when the step tick is due, and follows the pacing it is told: a window with
// two timers, or a replay on a trace's clock.
//
// Every millisecond counts as a poll whether the driver ran it or not: the polls left out see
// the held sample with the last poll's tuning. The poller may rest only once more of them
// leave ZOut alone, and the step tick only after a tick that sent nothing; ZOut, the tuning
// and the switch wake them.
class ZEngine
{
public:
    // Z control starts off; the ring's level is the tuning's.
    explicit ZEngine(const TweakSettings& tuning = {});

    // One poll at nowMs: first the polls left out since the last one, then the read sample (a
    // failed read, nothing, keeps the held one) through the chain. deviceQuiet: the device
    // tells when it speaks next. paced: false for a poll driven outside the driver's timer,
    // which leaves the poller's pace alone.
    PollResult poll(int64_t nowMs, const std::optional<Sample>& read, bool deviceQuiet,
                    bool paced = true);
    // One step tick at nowMs: the key to send, if any. A due key waits while the hotkey's
    // modifiers are held. paced: as for poll().
    TickResult tick(int64_t nowMs, bool modifiersHeld, bool paced = true);

    // For a device that says when it speaks, the driver calls only report() for each report,
    // and catchUp() and tick() at nextDueMs(); the results are those of a poll every millisecond.
    //
    // The device spoke at nowMs: the polls left out since the last call see the held sample,
    // then the read (nothing keeps the held sample) is the poll of nowMs. After a tick of nowMs
    // it is the poll of the next millisecond; a second report in one millisecond takes the
    // place of the first.
    PollResult report(int64_t nowMs, const std::optional<Sample>& read);
    // Runs the held sample's polls up to throughMs, and lets the step ticks on the way that
    // would send nothing rest. Stops short at a tick that would send a key: nextDueMs() is then
    // that tick's millisecond.
    void catchUp(int64_t throughMs);
    // The millisecond of the next step tick that sends a key (or waits for the modifiers) if no
    // report comes before: the tick due now, or one that the held sample's ZOut, still
    // converging, will make send. Empty while nothing can be sent without a report, a setting
    // or the switch, and always with Z control off.
    std::optional<int64_t> nextDueMs() const;

    // New Tweak values. A change of a value the chain reads (the joystick ID included) wakes
    // the poller and the step tick; a new smoothing level first brings a resting poller's
    // left-out polls up to now with the old level.
    Woken setTuning(int64_t nowMs, const TweakSettings& tuning);
    // Z control on or off; either wakes the step tick.
    Woken setSwitch(int64_t nowMs, bool on);
    // Something besides the chain wants polls at once (the device spoke, the indicators
    // changed). True when the poller was resting.
    bool wakePoller();
    // The step tick runs again from the next multiple of kStepTickMs at or after nowMs. True
    // when it was resting.
    bool wakeStepTick(int64_t nowMs);
    // Puts ZOut and ZStep where earlier polls and keys would have left them, for a driver that
    // takes the controller up part-way (a test, a benchmark). Wakes nothing: a resting step
    // tick acts on them once woken.
    void place(int32_t zOut, int32_t zStep);

    // The poller's pace: resting, it only looks every kRestingLookMs; otherwise every kPollMs.
    bool pollerResting() const { return pollerResting_; }
    int pollIntervalMs() const { return pollerResting_ ? kRestingLookMs : kPollMs; }
    // The step tick's pace: resting, nothing is due; otherwise the next tick is due at
    // nextStepTickMs().
    bool stepResting() const { return stepResting_; }
    int64_t nextStepTickMs() const { return nextStepTickMs_; }
    // Whether a step tick is due at or before nowMs.
    bool stepTickDue(int64_t nowMs) const { return !stepResting_ && nextStepTickMs_ <= nowMs; }

    // The state a window shows.
    const Sample& heldSample() const { return held_; }
    int32_t zOut() const { return zOut_; }
    int32_t zStep() const { return zStep_; }
    const SmoothingRing& ring() const { return ring_; }
    bool switchOn() const { return switchOn_; }
    const TweakSettings& tuning() const { return tuning_; }
    // Whether more polls of the held sample would still move ZOut: the ring has not yet
    // settled on it.
    bool converging() const { return !zOutSettled(held_, heldTuning_, ring_, zOut_); }
    // The last millisecond polled or caught up; -1 before the first poll.
    int64_t polledMs() const { return polledMs_; }

    // The key a tick now would send, held modifiers aside: a driver asks the keyboard for
    // them only when there is one.
    StepKey dueKey() const;

    // What the step controller reads of a tuning: mode, output range, hysteresis.
    static StepInputs stepInputsOf(const TweakSettings& tuning);

private:
    // Returns whether ZOut changed.
    bool catchUpQuietPolls(int64_t throughMs, int64_t nowMs);
    // catchUp(); returns the millisecond of a tick it stopped at. throughMs kNoEnd: until
    // nothing can change.
    std::optional<int64_t> walkHeldSample(int64_t throughMs);
    void catchUpBefore(int64_t nowMs);
    void takeZOut(int32_t zOut, int64_t nowMs);
    void restStepTick(bool paced);
    void scheduleNextTick(int64_t nowMs, bool restart, bool paced, TickResult& result);

    TweakSettings tuning_;
    ConditioningTuning conditioning_;
    StepInputs stepInputs_;
    Sample held_;
    // The tuning of the last poll: the left-out polls after it ran with it.
    ConditioningTuning heldTuning_;
    SmoothingRing ring_;
    int32_t zOut_ = 0;
    int32_t zStep_ = 0;
    bool switchOn_ = false;
    int64_t polledMs_ = -1;
    bool pollerResting_ = false;
    bool stepResting_ = false;
    int64_t nextStepTickMs_ = kStepTickMs;
    // Woken off the period's beat: the tick after the wake starts the period again.
    bool stepWokenOffBeat_ = false;
    // The last millisecond a step tick ran in; a report after it is the next one's poll.
    int64_t tickedMs_ = -1;
    // The chain as it was before the last report's poll, for a report in the same millisecond.
    struct BeforeReport
    {
        int64_t ms = -1;
        SmoothingRing ring;
        int32_t zOut = 0;
        bool stepResting = false;
        int64_t nextStepTickMs = 0;
        bool stepWokenOffBeat = false;
    };
    BeforeReport beforeReport_;
};

} // namespace vistrel::core
