#include "core/ZEngine.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace vistrel::core;

namespace {

// No compensation, so ZOut is the input Z at level 1; mode "3" over 100..65500.
TweakSettings plain(int smoothing = 1)
{
    TweakSettings s;
    s.seXZk = 0;
    s.seYZk = 0;
    s.seSmooth = smoothing;
    s.rgZtype = static_cast<int>(ZMode::Three);
    return s;
}

Sample centred(int32_t zIn)
{
    return {32767, 32767, static_cast<uint32_t>(65535 - zIn)};
}
constexpr Sample kOutside{0, 0, 0};

struct Timed
{
    int64_t tMs;
    Sample sample;
};

// The latest sample at or before t.
Sample sampleAt(const std::vector<Timed>& samples, int64_t t)
{
    Sample current;
    for (const Timed& s : samples) {
        if (s.tMs <= t) {
            current = s.sample;
        }
    }
    return current;
}

std::string ringOf(const ZEngine& engine)
{
    std::string text = "level " + std::to_string(engine.ring().level()) + " at " +
                       std::to_string(engine.ring().position()) + ":";
    for (int32_t n = 1; n <= SmoothingRing::kSlots; ++n) {
        text += " " + std::to_string(engine.ring().slot(n));
    }
    return text + "; zout " + std::to_string(engine.zOut());
}

// An engine with Z control on, a still head at zIn polled at 1, its first tick at 20 sending
// nothing: both poller and tick rest.
ZEngine restingAt(int32_t zIn)
{
    ZEngine engine(plain());
    engine.setSwitch(0, true);
    engine.poll(1, centred(zIn), true);
    engine.tick(20, false);
    return engine;
}

} // namespace

TEST(ZEngine, PollerRestsOnceTheDeviceIsQuietAndZOutSettled)
{
    const struct
    {
        const char* what;
        int smoothing;
        Sample sample;
        bool deviceQuiet;
        std::optional<int64_t> firstRestingPoll;
    } cases[] = {
        {"a device that never says when it speaks keeps it polling", 1, centred(40000), false,
         std::nullopt},
        {"level 1: the first poll settles ZOut", 1, centred(40000), true, 1},
        {"level 64: only once the ring holds nothing else", 64, centred(40000), true, 64},
        {"outside the circle ZOut holds at once", 64, kOutside, true, 1},
    };
    for (const auto& c : cases) {
        ZEngine engine(plain(c.smoothing));
        std::optional<int64_t> firstResting;
        for (int64_t t = 1; t <= 200 && !firstResting; ++t) {
            const PollResult result = engine.poll(t, c.sample, c.deviceQuiet);
            EXPECT_EQ(result.pollerResting, engine.pollerResting()) << c.what;
            if (result.pollerResting) {
                firstResting = t;
            }
        }
        EXPECT_EQ(firstResting, c.firstRestingPoll) << c.what;
        EXPECT_EQ(engine.pollIntervalMs(), c.firstRestingPoll ? kRestingLookMs : kPollMs) << c.what;
    }
}

TEST(ZEngine, WhatWakesThePollerAndTheStepTick)
{
    TweakSettings otherMode = plain();
    otherMode.rgZtype = static_cast<int>(ZMode::Thirteen);
    TweakSettings otherRadius = plain();
    otherRadius.sbRadius = 100;
    TweakSettings otherDevice = plain();
    otherDevice.seID = 3;
    TweakSettings notRead = plain();
    notRead.sbDZtime = 150;
    notRead.cbShow = false;
    notRead.HotKey = 119;

    using Wake = Woken (*)(ZEngine&, int64_t, const TweakSettings&);
    const Wake newZOut = [](ZEngine& e, int64_t t, const TweakSettings&) {
        return Woken{false, e.poll(t, centred(30001), true).stepWoken};
    };
    const Wake sameZOut = [](ZEngine& e, int64_t t, const TweakSettings&) {
        return Woken{false, e.poll(t, centred(30000), true).stepWoken};
    };
    const Wake tuning = [](ZEngine& e, int64_t t, const TweakSettings& s) {
        return e.setTuning(t, s);
    };
    const struct
    {
        const char* what;
        int64_t atMs;
        Wake wake;
        TweakSettings tuning;
        bool pollerWakes;
        bool tickWakes;
        int64_t tickDueMs;
    } cases[] = {
        // The poll of a settled sample lets the poller rest again at once.
        {"a new ZOut, between two ticks: the next one on the grid", 47, newZOut, plain(), false,
         true, 60},
        {"a new ZOut on a tick's millisecond: that tick", 60, newZOut, plain(), false, true, 60},
        {"the same ZOut again: nothing", 47, sameZOut, plain(), false, false, 0},
        {"the switch", 41,
         [](ZEngine& e, int64_t t, const TweakSettings&) { return e.setSwitch(t, true); }, plain(),
         false, true, 60},
        {"another mode", 99, tuning, otherMode, true, true, 100},
        {"another radius", 21, tuning, otherRadius, true, true, 40},
        {"another joystick ID", 21, tuning, otherDevice, true, true, 40},
        {"values the chain does not read: nothing", 21, tuning, notRead, false, false, 0},
        {"the device speaks: the poller alone", 21,
         [](ZEngine& e, int64_t, const TweakSettings&) {
             return Woken{e.wakePoller(), false};
         },
         plain(), true, false, 0},
    };
    for (const auto& c : cases) {
        ZEngine engine = restingAt(30000);
        ASSERT_TRUE(engine.pollerResting() && engine.stepResting()) << c.what;
        const Woken woken = c.wake(engine, c.atMs, c.tuning);
        EXPECT_EQ(woken.poller, c.pollerWakes) << c.what;
        EXPECT_EQ(!engine.pollerResting(), c.pollerWakes) << c.what;
        EXPECT_EQ(woken.stepTick, c.tickWakes) << c.what;
        EXPECT_EQ(!engine.stepResting(), c.tickWakes) << c.what;
        if (c.tickWakes) {
            EXPECT_EQ(engine.nextStepTickMs(), c.tickDueMs) << c.what;
            EXPECT_FALSE(engine.stepTickDue(c.tickDueMs - 1)) << c.what;
            EXPECT_TRUE(engine.stepTickDue(c.tickDueMs)) << c.what;
            // Woken for nothing that sends a key: the tick rests again.
            const TickResult tick = engine.tick(c.tickDueMs, false);
            EXPECT_EQ(tick.key, StepKey::None) << c.what;
            EXPECT_TRUE(tick.resting && engine.stepResting()) << c.what;
        }
    }
}

// Polls left out (a resting poller, or a late timer) are caught up at the next poll: the ring,
// its write position and ZOut are those of a poll every millisecond, also when the smoothing
// level changed during the spell.
TEST(ZEngine, CatchUpOfLeftOutPollsEqualsAPollEveryMillisecond)
{
    const std::vector<Timed> lean{
        {1, centred(40000)}, {2500, centred(20000)}, {2600, {40000, 30000, 50000}}};
    const std::vector<Timed> outAndIn{{1, centred(40000)}, {900, kOutside}, {2500, centred(100)}};
    const struct
    {
        const char* what;
        int smoothing;
        std::vector<Timed> samples;
        std::optional<Timed> levelChange; // at tMs, to the level in sample.rawX
        // At tMs, the Y weight in sample.rawX: the poll of that millisecond has run, and the
        // woken poller polls the next.
        std::optional<Timed> weightChange;
        std::vector<int64_t> polls; // also wherever the sample changes: the device speaks
    } cases[] = {
        {"level 64, resting through a quiet spell",
         64,
         lean,
         std::nullopt,
         std::nullopt,
         {1, 2, 300, 2500, 2600}},
        {"a late timer leaves out polls that count",
         64,
         lean,
         std::nullopt,
         std::nullopt,
         {1, 5, 40, 2500, 2540, 2600, 2650}},
        {"level lowered while resting",
         64,
         lean,
         Timed{1700, {7, 0, 0}},
         std::nullopt,
         {1, 200, 2500, 2600}},
        {"level raised while resting",
         5,
         lean,
         Timed{1700, {64, 0, 0}},
         std::nullopt,
         {1, 200, 2500, 2600}},
        {"compensation changed while resting",
         16,
         lean,
         std::nullopt,
         Timed{1700, {200, 0, 0}},
         {1, 200, 1701, 2500, 2600}},
        {"outside the circle in between",
         7,
         outAndIn,
         Timed{1000, {12, 0, 0}},
         std::nullopt,
         {1, 900, 950, 2500, 2530}},
    };
    for (const auto& c : cases) {
        TweakSettings tuning = plain(c.smoothing);
        tuning.seXZk = 40; // compensation off the centre
        ZEngine sparse(tuning);
        ZEngine everyMs(tuning);
        const auto changeLevel = [&](ZEngine& engine, int64_t t) {
            if (c.levelChange && c.levelChange->tMs == t) {
                TweakSettings changed = engine.tuning();
                changed.seSmooth = c.levelChange->sample.rawX;
                engine.setTuning(t, changed);
            }
        };
        const auto changeWeight = [&](ZEngine& engine, int64_t t) {
            if (c.weightChange && c.weightChange->tMs == t) {
                TweakSettings changed = engine.tuning();
                changed.seYZk = c.weightChange->sample.rawX;
                engine.setTuning(t, changed);
            }
        };
        std::size_t nextPoll = 0;
        for (int64_t t = 1; t <= c.polls.back(); ++t) {
            changeLevel(sparse, t);
            changeLevel(everyMs, t);
            changeWeight(sparse, t);
            everyMs.poll(t, sampleAt(c.samples, t), true);
            changeWeight(everyMs, t);
            if (t == c.polls[nextPoll]) {
                const int32_t zOutBefore = sparse.zOut();
                const PollResult poll = sparse.poll(t, sampleAt(c.samples, t), true);
                ++nextPoll;
                EXPECT_EQ(poll.zOutChanged, poll.zOut != zOutBefore) << c.what << ", poll at " << t;
                ASSERT_EQ(ringOf(sparse), ringOf(everyMs)) << c.what << ", poll at " << t;
                EXPECT_EQ(sparse.polledMs(), t) << c.what;
            }
        }
    }
}

// After a key the next tick is a whole period later, even after a late tick; a tick that
// waits for the hotkey's modifiers or sends nothing keeps the beat.
TEST(ZEngine, TicksKeepTheBeatRestartAfterAKeyAndWaitForTheModifiers)
{
    const struct
    {
        int64_t atMs;
        bool modifiersHeld;
        bool paced;
        StepKey key;
        int32_t zStep;
        bool waiting;
        bool restarted;
        int64_t nextDueMs;
    } steps[] = {
        {20, false, true, StepKey::F11, 1, false, true, 40},
        {47, false, true, StepKey::F11, 2, false, true, 67}, // late: the next counts from it
        {67, true, true, StepKey::None, 2, true, false, 87}, // waits, on the beat
        {90, true, true, StepKey::None, 2, true, false, 107},
        {150, true, true, StepKey::None, 2, true, false, 170},   // more than a period late
        {155, false, false, StepKey::F11, 3, false, false, 170}, // driven outside the timer
        {170, false, true, StepKey::F11, 4, false, true, 190},
    };
    ZEngine engine(plain());
    engine.setSwitch(0, true);
    engine.poll(1, centred(65535), true); // far above the range: F11 up to +6
    for (const auto& s : steps) {
        const TickResult tick = engine.tick(s.atMs, s.modifiersHeld, s.paced);
        EXPECT_EQ(tick.key, s.key) << "tick at " << s.atMs;
        EXPECT_EQ(tick.zStep, s.zStep) << "tick at " << s.atMs;
        EXPECT_EQ(engine.zStep(), s.zStep) << "tick at " << s.atMs;
        EXPECT_EQ(tick.zOut, 65535) << "tick at " << s.atMs;
        EXPECT_EQ(tick.waiting, s.waiting) << "tick at " << s.atMs;
        EXPECT_EQ(tick.restarted, s.restarted) << "tick at " << s.atMs;
        EXPECT_FALSE(tick.resting) << "tick at " << s.atMs;
        EXPECT_EQ(engine.nextStepTickMs(), s.nextDueMs) << "tick at " << s.atMs;
    }
}

// The first tick after a wake restarts the period from itself, the way the woken timer is
// set back to its interval.
TEST(ZEngine, TheTickAfterAWakeStartsThePeriodAgain)
{
    ZEngine engine = restingAt(30000);
    engine.poll(53, centred(65535), true);
    ASSERT_EQ(engine.nextStepTickMs(), 60);
    const TickResult late = engine.tick(63, true); // late, and held back by the modifiers
    EXPECT_TRUE(late.waiting);
    EXPECT_TRUE(late.restarted);
    EXPECT_EQ(engine.nextStepTickMs(), 83);
    const TickResult next = engine.tick(83, false);
    EXPECT_EQ(next.key, StepKey::F11);
    EXPECT_EQ(engine.nextStepTickMs(), 103);
}

TEST(ZEngine, SwitchedOffItSendsNothingWhateverZOutDoes)
{
    ZEngine engine(plain());
    engine.poll(1, centred(65535), true);
    const int32_t zIns[] = {65535, 100, 60000, 0, 65535};
    int64_t t = 20;
    for (const int32_t zIn : zIns) {
        engine.poll(t - 5, centred(zIn), true);
        if (engine.stepTickDue(t)) {
            const TickResult tick = engine.tick(t, false);
            EXPECT_EQ(tick.key, StepKey::None) << "ZOut " << zIn;
            EXPECT_TRUE(tick.resting) << "ZOut " << zIn;
        }
        t += 40;
    }
    EXPECT_EQ(engine.zStep(), 0);
    // On again: the next tick on the grid sends the key.
    const Woken woken = engine.setSwitch(t, true);
    EXPECT_TRUE(woken.stepTick);
    EXPECT_EQ(engine.tick(engine.nextStepTickMs(), false).key, StepKey::F11);
    // Off again: woken, it sends nothing and rests.
    EXPECT_FALSE(engine.setSwitch(t + 30, false).stepTick); // it was awake
    const TickResult off = engine.tick(engine.nextStepTickMs(), false);
    EXPECT_EQ(off.key, StepKey::None);
    EXPECT_TRUE(off.resting);
}

// A driver that takes the controller up part-way: the tick acts on the placed state, and ZStep
// stays within its limits.
TEST(ZEngine, TicksActOnAPlacedZOutAndZStep)
{
    const struct
    {
        int32_t zOut;
        int32_t zStep;
        int32_t placedStep;
        StepKey key;
    } cases[] = {
        {65501, 5, 5, StepKey::F11},  // above Zmax, one step below the limit
        {65501, 9, 6, StepKey::None}, // beyond the limit: at +6 nothing more
        {50, -9, -6, StepKey::None},  // below Zmin at -6
        {50, 0, 0, StepKey::F12},     // below Zmin from 0
        {30000, 2, 2, StepKey::F12},  // mode "3" inside the range goes back to 0
    };
    for (const auto& c : cases) {
        ZEngine engine(plain());
        engine.setSwitch(0, true);
        engine.place(c.zOut, c.zStep);
        EXPECT_EQ(engine.zOut(), c.zOut);
        EXPECT_EQ(engine.zStep(), c.placedStep) << "ZStep " << c.zStep;
        const TickResult tick = engine.tick(20, false);
        EXPECT_EQ(tick.key, c.key) << "ZOut " << c.zOut << " ZStep " << c.zStep;
        EXPECT_EQ(tick.zStep, stepAfter(c.placedStep, c.key));
    }
}
