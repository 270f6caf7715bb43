/*
 * Converts numbers, integers and booleans between their stored text and their values. The two
 * number parsers work alike: trim blanks, take the sign off, then let from_chars read the rest,
 * which must be used up to its last character. A text that fails any step gives nullopt, and the
 * caller chooses what that means.
 */
#include "settings/ValueText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vistrel::settings {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Removes a leading sign; true for a minus.
bool takeSign(std::string_view& s)
{
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        const bool negative = s.front() == '-';
        s.remove_prefix(1);
        return negative;
    }
    return false;
}

// Only s is folded to lower case, so prefix must already be lower case. Bytes outside A to Z
// compare as they are.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = (s[i] >= 'A' && s[i] <= 'Z') ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool equalsNoCase(std::string_view s, std::string_view lower)
{
    return s.size() == lower.size() && startsWithNoCase(s, lower);
}

// Floor makes this work for negatives too: 2.5 has the even floor 2 and stays there, 3.5 goes up
// to 4, and -2.5 has the odd floor -3 and goes up to -2.
double roundHalfEven(double v)
{
    const double down = std::floor(v);
    const double frac = v - down;
    if (frac > 0.5) {
        return down + 1;
    }
    if (frac < 0.5) {
        return down;
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1;
}

} // namespace

std::optional<int> parseNumber(std::string_view text, int min, int max)
{
    std::string_view s = trim(text);
    const bool negative = takeSign(s);
    // from_chars takes no sign of its own here, and no "inf" or "nan" either.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) {
        return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Unread characters refuse the whole text, so "12x" is no number rather than 12; a value too
    // large for a double is refused as well.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    if (negative) {
        v = -v;
    }
    // Limiting comes before rounding so that the cast to int always gets a value within the
    // field's range: "1e300" becomes max instead of overflowing.
    if (v < min) {
        v = min;
    }
    if (v > max) {
        v = max;
    }
    return static_cast<int>(roundHalfEven(v));
}

std::string formatNumber(double value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    // to_chars writes no terminating null, so the string is built from the buffer up to end.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::optional<long long> parseInteger(std::string_view text)
{
    std::string_view s = trim(text);
    const bool negative = takeSign(s);
    int base = 10;
    // The sign has been taken before the base prefix: "-$10" gives -16, while "$-10" is refused
    // below, as is a prefix with no digits after it.
    if (startsWithNoCase(s, "$")) {
        s.remove_prefix(1);
        base = 16;
    } else if (startsWithNoCase(s, "0x")) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty() || s.front() == '+' || s.front() == '-') {
        return std::nullopt;
    }
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    constexpr auto maxPositive =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (!negative) {
        if (magnitude > maxPositive) {
            return std::nullopt;
        }
        return static_cast<long long>(magnitude);
    }
    // A negative value may reach one further than a positive one. That last magnitude does not fit
    // a long long, so it is mapped straight to min() instead of being cast and negated.
    if (magnitude > maxPositive + 1) {
        return std::nullopt;
    }
    return magnitude == maxPositive + 1 ? std::numeric_limits<long long>::min()
                                        : -static_cast<long long>(magnitude);
}

std::optional<bool> parseBoolean(std::string_view text)
{
    // The text is compared untrimmed, unlike the numbers: "TRUE" matches, " True" does not.
    if (equalsNoCase(text, "true")) {
        return true;
    }
    if (equalsNoCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

std::string formatBoolean(bool value)
{
    return value ? "True" : "False";
}

} // namespace vistrel::settings
