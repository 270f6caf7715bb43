#pragma once

#include <cstddef>
#include <string>

namespace vistrel::bench {

// A trace of one sample per millisecond: a head wandering around the centre and leaning in
// and out.
inline std::string makeTrace(int samples)
{
    std::string text = "t_ms,x,y,z\n";
    text.reserve(static_cast<std::size_t>(samples) * 24);
    for (int t = 0; t < samples; ++t) {
        const int x = 32767 + (t % 4000) - 2000;
        const int y = 32767 + (t % 3000) - 1500;
        const int z = 5000 + (t / 7) % 50000;
        text += std::to_string(t) + ',' + std::to_string(x) + ',' + std::to_string(y) + ',' +
                std::to_string(z) + '\n';
    }
    return text;
}

} // namespace vistrel::bench
