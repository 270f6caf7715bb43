/*
 * Follows a joystick sample through the chain: the circle gate, compensation, the smoothing ring
 * that yields ZOut, and the decision to send F11, F12 or nothing. Each stage is first checked
 * against worked numbers. The shortcuts are then held against the plain way: computeZRepeated
 * against single polls, zOutSettled against a hundred more polls, and stepLevels against
 * decideStep. State lives in the ring and in the step number, which the tests carry from one call
 * to the next.
 */
#include "core/ZChain.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace vistrel::core;

namespace {

// X weight, Y weight, Y offset and circle radius, all in hundredths.
constexpr ConditioningTuning kDefaults{100, 100, -25, 141};

// wZpos for a wanted input Z.
constexpr uint32_t zReading(int32_t zIn)
{
    // The chain takes 65535 - wZpos as its input Z, so this is the inverse: 40000 needs a reading
    // of 25535.
    return static_cast<uint32_t>(65535 - zIn);
}

// A fresh ring stands at slot 1 with zeros in its slots and averages over 64, so a test that wants
// fewer must set the level.
SmoothingRing ringAtLevel(int32_t level)
{
    SmoothingRing ring;
    ring.setLevel(level);
    return ring;
}

} // namespace

// The input Z is multiplied by 1 + K, where K = X weight * (dX / 32768)^2 + Y weight * (dY / 32768
// + Y offset)^2. At the centre the defaults leave K = 0.25^2 = 0.0625, so 40000 becomes 42500.
TEST(ComputeZ, GateCompensationAndTruncation)
{
    const struct
    {
        const char* what;
        // The gate compares the distance from the centre (32767, 32767) with radius / 100 * 32767.
        // At 141 that is about 46201, while the corners are some 46340 away and so fall outside.
        ConditioningTuning tuning;
        Sample sample;
        // Empty means the sample lies outside the circle and gives no new ZOut.
        std::optional<int32_t> zOut;
    } cases[] = {
        {"centre: only the offset Y term, K = 0.0625",
         kDefaults,
         {32767, 32767, zReading(40000)},
         42500},
        {"centre: the X weight plays no part",
         {500, 100, -25, 141},
         {32767, 32767, zReading(40000)},
         42500},
        {"X at the far edge doubles Z", {100, 0, -25, 141}, {65535, 32767, zReading(30000)}, 60000},
        {"Y term vanishes at dY = 8192",
         {0, 500, -25, 141},
         {32767, 40959, zReading(30000)},
         30000},
        {"truncated toward zero", kDefaults, {32767, 32767, zReading(7)}, 7},             // 7.4375
        {"negative input Z truncated toward zero", kDefaults, {32767, 32767, 65537}, -2}, // -2.125
        {"compensation may exceed the axis range", {500, 500, 100, 141}, {65535, 40000, 0}, 881508},
        {"radius 100: on the circle is inside", {0, 0, 0, 100}, {65534, 32767, zReading(5)}, 5},
        {"radius 100: one past the circle is outside",
         {0, 0, 0, 100},
         {65535, 32767, zReading(5)},
         std::nullopt},
        {"radius 141: corner (65535, 65535) is outside",
         kDefaults,
         {65535, 65535, 0},
         std::nullopt},
        {"radius 141: corner (0, 0) is outside", kDefaults, {0, 0, 0}, std::nullopt},
        {"radius 0: the exact centre is inside", {0, 0, 0, 0}, {32767, 32767, zReading(9)}, 9},
        {"radius 0: one off the centre is outside",
         {0, 0, 0, 0},
         {32767, 32768, zReading(9)},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // At level 1 the mean is the value just pushed, so the result shows the compensation
        // alone. A new ring per case keeps the cases apart.
        SmoothingRing ring = ringAtLevel(1);
        EXPECT_EQ(computeZ(c.sample, c.tuning, ring), c.zOut) << c.what;
    }
}

TEST(ComputeZ, OutsideTheCircleLeavesTheRingAlone)
{
    // With zero weights the ring receives the input Z itself. Two polls put 1000 in slots 1 and 2
    // and leave the position at 3, with slots 3 and 4 still 0.
    SmoothingRing ring = ringAtLevel(4);
    const Sample centre{32767, 32767, zReading(1000)};
    computeZ(centre, {0, 0, 0, 50}, ring);
    computeZ(centre, {0, 0, 0, 50}, ring);
    // A copy of the whole ring, to compare with after the sample outside.
    const SmoothingRing before = ring;

    // X = 0 is 32767 from the centre, twice the allowed radius of 50. Had the 9000 been pushed,
    // slot 3 and the position would have changed.
    EXPECT_EQ(computeZ({0, 32767, zReading(9000)}, {0, 0, 0, 50}, ring), std::nullopt);
    EXPECT_EQ(ring.position(), before.position());
    for (int32_t n = 1; n <= SmoothingRing::kSlots; ++n) {
        EXPECT_EQ(ring.slot(n), before.slot(n)) << n;
    }
    // Re-entry picks up where the ring stood.
    EXPECT_EQ(computeZ({32767, 32767, zReading(2000)}, {0, 0, 0, 50}, ring),
              (1000 + 1000 + 2000) / 4);
    EXPECT_EQ(ring.slot(3), 2000);
}

namespace {

// One step of a ring scenario: set a level (level > 0), or push a value and expect the mean and
// the position afterwards.
struct RingStep
{
    // 0 marks the step as a push, so a scenario cannot ask for level 0 itself.
    int32_t level;
    int32_t value;
    int32_t mean;
    int32_t position;
};

// A step that changes the level; the other fields are not read.
RingStep level(int32_t l)
{
    return {l, 0, 0, 0};
}
// A step that pushes a value, with the mean and position expected after it.
RingStep push(int32_t value, int32_t mean, int32_t position)
{
    return {0, value, mean, position};
}

} // namespace

// A push writes at the current position, then moves on, going back to 1 once past the level; the
// mean covers slots 1 to level. Example: at position 3 with the level lowered to 2, 3000 goes into
// slot 3, the mean stays (1000 + 2000) / 2 = 1500, and the position becomes 1.
TEST(SmoothingRing, LevelChangesFollowTheWriteThenWrapRule)
{
    const struct
    {
        const char* what;
        std::vector<RingStep> steps;
    } cases[] = {
        {"a fresh ring ramps up from zero and wraps to slot 1",
         {level(4), push(1000, 250, 2), push(2000, 750, 3), push(3000, 1500, 4),
          push(4000, 2500, 1), push(5000, 3500, 2)}},
        {"lowered below the position: one write outside the mean, then back to 1",
         {level(4), push(1000, 250, 2), push(2000, 750, 3), level(2), push(3000, 1500, 1),
          push(4000, 3000, 2), level(4), push(5000, 3000, 3)}},
        {"raised: slots beyond the old level join with what they hold",
         {level(4), push(10, 2, 2), push(20, 7, 3), push(30, 15, 4), push(40, 25, 1), level(2),
          push(50, 35, 2), level(4), push(60, 45, 3)}},
        {"the default level averages over all 64 slots", {push(6400, 100, 2), push(64, 101, 3)}},
        {"the mean is cut toward zero", {level(2), push(-3, -1, 2), push(0, -1, 1)}},
        {"levels are limited to 1..64", {level(-5), push(7, 7, 1), level(99), push(6400, 100, 2)}},
    };
    for (const auto& c : cases) {
        SmoothingRing ring;
        int index = 0;
        for (const RingStep& s : c.steps) {
            // Level changes count too, so the number in a message is the place in the steps list.
            ++index;
            if (s.level != 0) {
                ring.setLevel(s.level);
                continue;
            }
            EXPECT_EQ(ring.push(s.value), s.mean) << c.what << ", step " << index;
            EXPECT_EQ(ring.position(), s.position) << c.what << ", step " << index;
        }
    }
}

TEST(SmoothingRing, LoweredLevelWritesStillLandAtTheOldPosition)
{
    SmoothingRing ring = ringAtLevel(4);
    ring.push(1000);
    ring.push(2000);
    ring.setLevel(2);
    // Slot 3 takes this value although the level is now 2. The next push wraps to slot 1, and once
    // the level is 4 again 5000 goes into slot 2.
    ring.push(3000);
    ring.push(4000);
    ring.setLevel(4);
    ring.push(5000);
    EXPECT_EQ(ring.slot(1), 4000);
    EXPECT_EQ(ring.slot(2), 5000);
    EXPECT_EQ(ring.slot(3), 3000);
    EXPECT_EQ(ring.slot(4), 0);
}

// A quiet spell in closed form against the polls it stands for, one by one: from rings left
// in every kind of state (fresh, part-filled, position beyond a lowered level, raised level
// with stale slots), for spells short and long, inside and outside the circle.
TEST(ComputeZRepeated, EqualsThePollsItReplaces)
{
    struct Start
    {
        const char* what;
        // Used just to bring the ring into its state: the means and positions given to push are
        // not checked here, hence the zeros.
        std::vector<RingStep> steps;
    };
    const Start starts[] = {
        {"fresh, level 64", {}},
        {"fresh, level 1", {level(1)}},
        {"part-filled at level 4", {level(4), push(1000, 0, 0), push(2000, 0, 0)}},
        {"position beyond a lowered level",
         {level(8), push(1, 0, 0), push(2, 0, 0), push(3, 0, 0), push(4, 0, 0), push(5, 0, 0),
          level(3)}},
        {"raised over stale slots",
         {level(5), push(9, 0, 0), push(8, 0, 0), push(7, 0, 0), level(2), push(6, 0, 0),
          level(7)}},
        {"wrapped at level 7",
         {level(7), push(1, 0, 0), push(2, 0, 0), push(3, 0, 0), push(4, 0, 0), push(5, 0, 0),
          push(6, 0, 0), push(7, 0, 0), push(8, 0, 0), push(9, 0, 0)}},
    };
    // Off the centre on both axes, so compensation takes part; the same sample gives the same
    // pushed value at each poll.
    const Sample inside{40000, 30000, zReading(40000)};
    const Sample outside{65535, 65535, zReading(40000)};
    // Lengths around one turn of the levels used (7 and 64), two turns and one (129), and a day of
    // polls at one per millisecond.
    const int64_t spells[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 63, 64, 65, 66, 129, 1000, 86400000};
    for (const Start& start : starts) {
        SmoothingRing origin;
        for (const RingStep& s : start.steps) {
            s.level != 0 ? origin.setLevel(s.level) : static_cast<void>(origin.push(s.value));
        }
        for (const bool in : {true, false}) {
            const Sample& sample = in ? inside : outside;
            for (const int64_t n : spells) {
                // Both ways start from a copy of the same ring, so one spell does not affect the
                // next.
                SmoothingRing looped = origin;
                // Stays empty when no poll gave a value: a spell of 0 polls, or a sample outside
                // the circle.
                std::optional<int32_t> loopedZ;
                // The loop is capped to keep the test quick. 2000 polls are far more than one
                // turn, so by then the slots within the level hold one value.
                for (int64_t i = 0; i < std::min<int64_t>(n, 2000); ++i) {
                    if (const auto z = computeZ(sample, kDefaults, looped)) {
                        loopedZ = z;
                    }
                }
                if (n > 2000) {
                    // A day of polls: past the first 2000, whole turns of the ring leave it
                    // as it was.
                    const int64_t rest = (n - 2000) % origin.level();
                    for (int64_t i = 0; i < rest; ++i) {
                        // The result can be dropped: with equal slots the mean is the value
                        // loopedZ already holds.
                        computeZ(sample, kDefaults, looped);
                    }
                }
                SmoothingRing closed = origin;
                const auto closedZ = computeZRepeated(sample, kDefaults, closed, n);
                const std::string where = std::string(start.what) + ", " +
                                          (in ? "inside" : "outside") + ", " + std::to_string(n) +
                                          " polls";
                EXPECT_EQ(closedZ, loopedZ) << where;
                EXPECT_EQ(closed.position(), looped.position()) << where;
                // Slots beyond the level are compared as well, since raising the level later would
                // bring them into the mean.
                for (int32_t slot = 1; slot <= SmoothingRing::kSlots; ++slot) {
                    EXPECT_EQ(closed.slot(slot), looped.slot(slot)) << where << ", slot " << slot;
                }
            }
        }
    }
}

// Settled means one more poll of the same sample changes ZOut no more; and that stays so.
TEST(ZOutSettled, HoldsExactlyWhenMorePollsChangeNothing)
{
    const Sample inside{32767, 32767, zReading(40000)}; // C = 42500 with the defaults
    const Sample outside{0, 0, zReading(40000)};
    const struct
    {
        const char* what;
        int32_t level;
        int64_t polls; // of the inside sample from a fresh ring
        // Set after the polls. Raising 4 to 8 brings in four zero slots, so the next mean drops
        // from 42500 to 21250; lowering 8 to 4 leaves equal values in the mean.
        int32_t newLevel;
        bool settled;
    } cases[] = {
        {"fresh ring, level 4: not yet", 4, 0, 4, false},
        {"three of four slots", 4, 3, 4, false},
        {"four of four slots", 4, 4, 4, true},
        {"level 64 after 63 polls", 64, 63, 64, false},
        {"level 64 after 64 polls", 64, 64, 64, true},
        {"full at 4, raised to 8 over empty slots", 4, 4, 8, false},
        {"full at 8, lowered to 4: ZOut already the value", 8, 8, 4, true},
    };
    for (const auto& c : cases) {
        SmoothingRing ring = ringAtLevel(c.level);
        // Remains 0 when the case has no polls, the same as the mean of an empty ring.
        int32_t zOut = 0;
        if (const auto z = computeZRepeated(inside, kDefaults, ring, c.polls)) {
            zOut = *z;
        }
        ring.setLevel(c.newLevel);
        EXPECT_EQ(zOutSettled(inside, kDefaults, ring, zOut), c.settled) << c.what;
        // A sample outside the circle does not enter the ring, so ZOut holds whatever the ring
        // contains.
        EXPECT_TRUE(zOutSettled(outside, kDefaults, ring, zOut)) << c.what;
        // Against the polls themselves: settled, the next 100 leave ZOut where it is.
        bool unchanged = true;
        for (int i = 0; i < 100; ++i) {
            // After the first differing poll the && skips the remaining ones. These polls change
            // the ring, so they have to come after the two zOutSettled checks.
            unchanged = unchanged && computeZ(inside, kDefaults, ring) == zOut;
        }
        EXPECT_EQ(unchanged, c.settled) << c.what;
    }
}

namespace {

// Inputs for mode "3" with hysteresis h, a percentage of the range; three(15) means a band of 9810
// over 100..65500.
constexpr StepInputs three(double h, int32_t zMin = 100, int32_t zMax = 65500)
{
    return {ZMode::Three, zMin, zMax, h};
}
constexpr StepInputs thirteen(double h, int32_t zMin = 100, int32_t zMax = 65500)
{
    return {ZMode::Thirteen, zMin, zMax, h};
}

// Runs controller ticks with a steady ZOut until a tick sends nothing: "+" per F11, "-" per F12.
std::string walk(const StepInputs& in, int32_t zOut, int32_t zStep)
{
    std::string keys;
    // The longest walk, from one end to the other, is 12 keys. With 20 ticks it can finish, while
    // a decision that swings back and forth ends as an overlong string instead of hanging the
    // test.
    for (int tick = 0; tick < 20; ++tick) {
        const StepKey key = decideStep(in, zOut, zStep);
        if (key == StepKey::None) {
            break;
        }
        keys += key == StepKey::F11 ? '+' : '-';
        // The step is fed back into the next decision, as hysteresis depends on where the
        // controller already stands.
        zStep = stepAfter(zStep, key);
    }
    return keys;
}

} // namespace

// In mode "3" ZOut beyond the range drives the step to the end, and coming back inside by B drives
// it to 0. In mode "13" e is the distance from the middle of the range in twelfths of it: (40975 -
// 32800) / 5450 = 1.5. Going up stops at e - s and going down at e + s, both rounded half to even.
// With s = 1.8, Zmax has e = 6, so a walk up from 0 stops at 4.2, that is 4.
TEST(DecideStep, WalksOfBothModes)
{
    const struct
    {
        const char* what;
        StepInputs in;
        int32_t zOut;
        int32_t fromStep;
        // The whole walk is compared, so both its direction and the step where it stops are
        // checked.
        std::string keys;
    } cases[] = {
        // "3": B = 9810 for h 15 over 100..65500.
        {"3: above Zmax walks up to +6", three(15), 65501, 0, "++++++"},
        {"3: equal to Zmax sends nothing", three(15), 65500, 0, ""},
        {"3: at +6, Zmax - B sends nothing", three(15), 55690, 6, ""},
        {"3: at +6, below Zmax - B walks back to 0", three(15), 55689, 6, "------"},
        {"3: below Zmin walks down to -6", three(15), 99, 0, "------"},
        {"3: equal to Zmin sends nothing", three(15), 100, 0, ""},
        {"3: at -6, Zmin + B sends nothing", three(15), 9910, -6, ""},
        {"3: at -6, above Zmin + B walks back to 0", three(15), 9911, -6, "++++++"},
        {"3: a walk passes through 0", three(15), 65501, -3, "+++++++++"},
        {"3: inside the band at 0 stays", three(15), 30000, 0, ""},
        // B = 150.15: hi = 950 and lo = 250, cut toward zero.
        {"3: hi is cut, not rounded", three(15, 100, 1101), 950, 1, ""},
        {"3: below the cut hi", three(15, 100, 1101), 949, 1, "-"},
        {"3: lo is cut, not rounded", three(15, 100, 1101), 250, -1, ""},
        {"3: above the cut lo", three(15, 100, 1101), 251, -1, "+"},
        // "13": e = 1.5 at 40975, 4.5 at 57325, -4.5 at 8275; s = 1.8 for h 15.
        {"13: e 1.5 from 0 stops at 2", thirteen(0), 40975, 0, "++"},
        {"13: e 1.5 from +6 stops at 2", thirteen(0), 40975, 6, "----"},
        {"13: e 4.5 from 0 stops at 4", thirteen(0), 57325, 0, "++++"},
        {"13: e 4.5 from +6 stops at 4", thirteen(0), 57325, 6, "--"},
        {"13: e -4.5 from 0 stops at -4", thirteen(0), 8275, 0, "----"},
        {"13: e -4.5 from -6 stops at -4", thirteen(0), 8275, -6, "++"},
        {"13: on target sends nothing", thirteen(0), 32800, 0, ""},
        {"13: far above the range stops at +6", thirteen(0), 200000, 0, "++++++"},
        {"13: far below the range stops at -6", thirteen(0), -200000, 3, "---------"},
        {"13: h 15, e 1.5 from 0 stays", thirteen(15), 40975, 0, ""},
        {"13: h 15, e 1.5 from +6 stops at 3", thirteen(15), 40975, 6, "---"},
        {"13: h 15, Zmax from 0 stops at 4", thirteen(15), 65500, 0, "++++"},
        {"13: h 15, Zmin from 0 stops at -4", thirteen(15), 100, 0, "----"},
        {"13: h 15, Zmin from +6 stops at -4", thirteen(15), 100, 6, "----------"},
        // Neither mode acts on an empty range or when off.
        {"3: Zmax equal to Zmin", three(15, 500, 500), 99999, 0, ""},
        {"13: Zmax below Zmin", thirteen(15, 600, 500), 99999, 0, ""},
        {"13: Zmax equal to Zmin from +6", thirteen(0, 500, 500), 0, 6, ""},
        {"off", {ZMode::Off, 100, 65500, 15}, 99999, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(walk(c.in, c.zOut, c.fromStep), c.keys) << c.what;
    }
}

TEST(StepLevels, KnownLevels)
{
    const struct
    {
        const char* what;
        StepInputs in;
        int32_t zStep;
        // F11 is sent for a ZOut strictly above this level; empty means no ZOut sends it at this
        // step.
        std::optional<int32_t> up;
        // The counterpart for F12: strictly below. At step 0 in mode "3", ZOut 100 sends nothing
        // and 99 sends F12.
        std::optional<int32_t> down;
    } cases[] = {
        {"3: at 0 the range itself", three(15), 0, 65500, 100},
        {"3: at +6 only the way back, below Zmax - B", three(15), 6, std::nullopt, 55690},
        {"3: at -6 only the way back, above Zmin + B", three(15), -6, 9910, std::nullopt},
        // e = 0.5 at 35525 and -0.5 at 30075 both round to 0: no key at either.
        {"13: h 0 at 0", thirteen(0), 0, 35525, 30075},
        {"off", {ZMode::Off, 100, 65500, 15}, 0, std::nullopt, std::nullopt},
        {"empty range", thirteen(15, 500, 500), 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const StepLevels levels = stepLevels(c.in, c.zStep);
        EXPECT_EQ(levels.up, c.up) << c.what;
        EXPECT_EQ(levels.down, c.down) << c.what;
    }
}

TEST(StepLevels, AgreeWithTheDecisionAtEveryStep)
{
    // The hysteresis goes from none to the whole range, and the narrow ranges make the cutting of
    // levels to whole numbers matter.
    const StepInputs inputs[] = {
        three(0),
        three(15),
        three(100),
        three(15, 100, 1101),
        thirteen(0),
        thirteen(15),
        thirteen(4.5),
        thirteen(100),
        thirteen(15, 100, 1101),
        thirteen(33, 30000, 35500),
    };
    for (const StepInputs& in : inputs) {
        for (int32_t step = -kMaxStep; step <= kMaxStep; ++step) {
            const StepLevels levels = stepLevels(in, step);
            // Both ends of the range are tried explicitly because mode "3" has its exceptions
            // exactly there, and the coarse scan below could step over them.
            std::vector<int32_t> zOuts{in.zMin, in.zMax};
            for (const auto level : {levels.up, levels.down}) {
                if (level) {
                    // The level itself and its two neighbours catch a comparison that is off by
                    // one or not strict.
                    zOuts.insert(zOuts.end(), {*level - 1, *level, *level + 1});
                }
            }
            // A coarse scan well past both ends of the range, for keys sent far from a level.
            for (int32_t z = -20000; z < 160000; z += 37) {
                zOuts.push_back(z);
            }
            for (const int32_t z : zOuts) {
                const bool three = in.mode == ZMode::Three;
                // Mode "3" sends nothing at exactly Zmax, even on the way back from below. With h
                // 15 at step -6 the level is 9910, yet ZOut 65500 gives no key, so the level alone
                // does not describe the decision.
                const bool stuckAtZmax = three && step < 0 && z == in.zMax;
                // The mirror case: at step +6 the level is 55690, yet ZOut exactly at Zmin, 100,
                // gives no key.
                const bool stuckAtZmin = three && step > 0 && z == in.zMin;
                const StepKey key = decideStep(in, z, step);
                const std::string where =
                    std::string(three ? "3" : "13") + " h=" + std::to_string(in.hysteresis) +
                    " step=" + std::to_string(step) + " zOut=" + std::to_string(z);
                // Compared as equal truth values, so both a missing key and an extra one fail. The
                // level is tested for presence before it is read.
                EXPECT_EQ(key == StepKey::F11, levels.up && z > *levels.up && !stuckAtZmax)
                    << where;
                EXPECT_EQ(key == StepKey::F12, levels.down && z < *levels.down && !stuckAtZmin)
                    << where;
            }
        }
    }
}
