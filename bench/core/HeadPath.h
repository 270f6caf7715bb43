#pragma once

#include "core/ZChain.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vistrel::bench {

// Head positions inside the default circle, so every poll goes through the ring.
inline std::array<core::Sample, 256> headPath()
{
    std::array<core::Sample, 256> path{};
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto d = static_cast<int32_t>(i) * 40;
        path[i] = {32767 - 5000 + d, 32767 + 5000 - d, static_cast<uint32_t>(10000 + 100 * i)};
    }
    return path;
}

} // namespace vistrel::bench
