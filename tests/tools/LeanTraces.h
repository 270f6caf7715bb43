// Made-up recordings of a lean: sitting as in flight, leaning in fully, leaning back fully,
// and sitting again, with the faults a real head brings.
#pragma once

#include <cstdint>
#include <string>

namespace lean_traces {

struct LeanShape
{
    int restZ = 40000; // input Z while sitting
    int inZ = 56000;   // at the full lean in
    int backZ = 26000; // at the full lean back
    int restMs = 3000;
    int leanMs = 2500;
    int moveMs = 400; // from one position to the next
    int endRestMs = 1500;
    int noise = 0; // each reading's Z off by up to this much
    int drift = 0; // Z creeps by this much over the rest
    int sway = 0;  // each reading's X and Y off by up to this much
    int x = 32767; // where the head sits
    int y = 32767;
    bool leanBack = true;

    // Times of the parts, for checking a replay.
    int leanInFromMs() const { return restMs + moveMs; }
    int leanInToMs() const { return leanInFromMs() + leanMs; }
    int leanBackFromMs() const { return leanInToMs() + 2 * moveMs; }
    int leanBackToMs() const { return leanBackFromMs() + leanMs; }
};

// A reading every 4 ms, `t_ms,x,y,z` with z as the device reports it (65535 - input Z).
inline std::string leanTrace(const LeanShape& s)
{
    uint32_t seed = 12345;
    const auto jitter = [&](int amount) {
        seed = seed * 1664525u + 1013904223u;
        return amount == 0 ? 0 : static_cast<int>((seed >> 8) % (2u * amount + 1)) - amount;
    };
    const auto between = [](int from, int to, int t, int span) {
        return from + static_cast<int>(static_cast<int64_t>(to - from) * t / span);
    };
    const int restEnd = s.restZ + s.drift / 2;
    const int back = s.leanBack ? s.backZ : s.restZ;
    const int end = s.leanBackToMs() + s.moveMs + s.endRestMs;
    std::string text = "t_ms,x,y,z\n";
    for (int t = 0; t <= end; t += 4) {
        int z = 0;
        if (t < s.restMs) {
            z = between(s.restZ - s.drift / 2, restEnd, t, s.restMs);
        } else if (t < s.leanInFromMs()) {
            z = between(restEnd, s.inZ, t - s.restMs, s.moveMs);
        } else if (t < s.leanInToMs()) {
            z = s.inZ;
        } else if (t < s.leanBackFromMs()) {
            z = between(s.inZ, back, t - s.leanInToMs(), 2 * s.moveMs);
        } else if (t < s.leanBackToMs()) {
            z = back;
        } else if (t < s.leanBackToMs() + s.moveMs) {
            z = between(back, s.restZ, t - s.leanBackToMs(), s.moveMs);
        } else {
            z = s.restZ;
        }
        const int noisy = z + jitter(s.noise);
        const int zReading = 65535 - (noisy < 0 ? 0 : (noisy > 65535 ? 65535 : noisy));
        text += std::to_string(t) + "," + std::to_string(s.x + jitter(s.sway)) + "," +
                std::to_string(s.y + jitter(s.sway)) + "," + std::to_string(zReading) + "\n";
    }
    return text;
}

} // namespace lean_traces
