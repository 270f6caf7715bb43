#pragma once

namespace vistrel::fuzz {

// Ends the process with the broken property on stderr. libFuzzer keeps the input that
// caused it; the corpus replay test fails on it.
[[noreturn]] void fail(const char* property);

inline void require(bool holds, const char* property)
{
    if (!holds) {
        fail(property);
    }
}

} // namespace vistrel::fuzz
