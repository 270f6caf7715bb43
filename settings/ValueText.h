#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistrel::settings {

// Text forms of stored values. Independent of the locale: "." is always the decimal
// separator.

// "number" kind of control value: not a number -> nullopt (value left unchanged); else
// limited to [min,max] then rounded to the nearest integer, halves to the even neighbour.
std::optional<int> parseNumber(std::string_view text, int min, int max);

// Text of a number value: the shortest text that reads back the same, as plain digits for
// whole numbers of a field's size ("65500", "-25").
std::string formatNumber(double value);

// Integer kinds: decimal or hexadecimal after "$" or "0x", optionally signed; anything
// else -> nullopt (the caller applies its default).
std::optional<long long> parseInteger(std::string_view text);

// "True"/"False" without regard to case; anything else -> nullopt (value unchanged).
std::optional<bool> parseBoolean(std::string_view text);
std::string formatBoolean(bool value); // "True" / "False"

} // namespace vistrel::settings
