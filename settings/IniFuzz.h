#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel::settings {

// Entry point for fuzzing the INI reader: takes any bytes as the text of a settings file,
// looks values up and writes one, and aborts if a write does not read back or disturbs
// another value. Returns 0 (the convention of fuzzing drivers).
int fuzzIniBytes(const std::uint8_t* data, std::size_t size);

} // namespace vistrel::settings
