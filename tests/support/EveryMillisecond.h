#pragma once

#include "core/IndicatorGeometry.h"
#include "core/ZEngine.h"
#include "tools/ReplayTimeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vistrel::testing {

// The chain with nothing left out, the reference a resting, catching-up schedule must equal:
// a poll every millisecond from 1 to endMs with the latest sample at or before it, and a tick
// after every 20th, as replay rows. Points: anything with tMs and sample, in time order.
template <class Points>
std::string pollEveryMillisecond(const core::TweakSettings& settings, const Points& points,
                                 int64_t endMs)
{
    const core::ConditioningTuning tuning = core::conditioningTuning(settings);
    const core::StepInputs step = core::ZEngine::stepInputsOf(settings);
    core::SmoothingRing ring;
    ring.setLevel(core::smoothingLevel(settings.seSmooth));
    core::Sample current;
    int32_t zOut = 0;
    int32_t zStep = 0;
    std::size_t next = 0;
    std::string rows;
    for (int64_t t = 1; t <= endMs; ++t) {
        while (next < points.size() && points[next].tMs <= t) {
            current = points[next++].sample;
        }
        if (const auto z = core::computeZ(current, tuning, ring)) {
            zOut = *z;
        }
        if (t % core::kStepTickMs == 0) {
            const core::StepKey key = core::decideStep(step, zOut, zStep);
            zStep = core::stepAfter(zStep, key);
            trace::appendTickRow(rows, t, zOut, zStep, key);
        }
    }
    return rows;
}

} // namespace vistrel::testing
