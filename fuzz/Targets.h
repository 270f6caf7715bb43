#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel::fuzz {

// Entry functions shared by the libFuzzer executables and the corpus replay test. Each takes
// any bytes, runs them through the code under test and aborts when a property it checks is
// broken. They return 0, as libFuzzer expects.

// The bytes as the text of a settings file: lookups, one write, the value text forms.
int fuzzIni(const std::uint8_t* data, std::size_t size);

// The bytes as a trace: the line parser, on a share of the inputs the block reader (over a
// whole or a failing stream) and, for a valid trace, a short replay of the Z chain.
int fuzzTrace(const std::uint8_t* data, std::size_t size);

} // namespace vistrel::fuzz
