/*
 * Checks the conversions between ini value texts and numbers, integers and booleans. The parsers
 * take a text as a whole or not at all, and give nullopt for what they do not accept, which leaves
 * the choice of a fallback to the caller. The formatters are held to exact texts, and one number
 * goes through both directions.
 */
#include "settings/ValueText.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using namespace vistrel::settings;

TEST(ValueTextTest, NumbersAreLimitedThenRoundedHalfToEven)
{
    const struct
    {
        const char* text;
        int min;
        int max;
        // Out of range and unreadable are different results: "70000" is limited to 65500, while
        // "12abc" gives nullopt although it begins with a number.
        std::optional<int> expected;
    } cases[] = {
        {"65500", 100, 65500, 65500},
        {"70000", 100, 65500, 65500}, // limited to the field's maximum
        {"-70000", -100, 100, -100},
        {"2.5", 1, 64, 2}, // halves to the even neighbour
        {"3.5", 1, 64, 4},
        {"0.5", 0, 10, 0},
        {"-2.5", -100, 100, -2},
        {"2.4999", 1, 64, 2},
        {"2.5001", 1, 64, 3},
        {"0.4", 1, 64, 1}, // limited first, so never rounded below the minimum
        {"64.6", 1, 64, 64},
        {"-25", -100, 100, -25},
        {"+7", 0, 10, 7},
        {" 12 ", 0, 100, 12},
        {"1e3", 0, 65500, 1000},
        {".5e1", 0, 100, 5},
        {"abc", 0, 10, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"12abc", 0, 100, std::nullopt},
        {"1,5", 0, 10, std::nullopt}, // "." is the only decimal separator
        {"inf", 0, 10, std::nullopt},
        {"nan", 0, 10, std::nullopt},
        {"--1", -10, 10, std::nullopt},
        {"+-1", -10, 10, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"1e999", 0, 100, std::nullopt}, // beyond any double: not taken as a number
    };
    for (const auto& c : cases) {
        // The quotes make an empty text or outer blanks visible in a failure message.
        EXPECT_EQ(parseNumber(c.text, c.min, c.max), c.expected) << '"' << c.text << '"';
    }
}

TEST(ValueTextTest, IntegersInDecimalOrHex)
{
    // The sign goes before the hexadecimal prefix: "-$10" is -16, but "$-1" is refused. The lowest
    // long long is a case of its own because its magnitude, 9223372036854775808, does not fit as a
    // positive value and is refused without the minus.
    const struct
    {
        const char* text;
        std::optional<long long> expected;
    } cases[] = {
        {"118", 118},
        {"-1", -1},
        {"+5", 5},
        {" 7 ", 7},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-$10", -16},
        {"49270", 49270},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"$-1", std::nullopt},
        {"0x+1", std::nullopt},
        {"F7", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInteger(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ValueTextTest, BooleansWithoutRegardToCase)
{
    // The word must match in full, so "Tru" and "Truee" fail, and digits are not taken as
    // booleans.
    const struct
    {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"True", true},     {"true", true},          {"TRUE", true},        {"False", false},
        {"fAlSe", false},   {"1", std::nullopt},     {"0", std::nullopt},   {"yes", std::nullopt},
        {"", std::nullopt}, {"Truee", std::nullopt}, {"Tru", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseBoolean(c.text), c.expected) << '"' << c.text << '"';
    }
    // Reading accepts any case, but writing has one fixed spelling.
    EXPECT_EQ(formatBoolean(true), "True");
    EXPECT_EQ(formatBoolean(false), "False");
}

TEST(ValueTextTest, NumberTextReadsBack)
{
    EXPECT_EQ(formatNumber(65500), "65500");
    EXPECT_EQ(formatNumber(-25), "-25");
    EXPECT_EQ(formatNumber(0), "0");
    EXPECT_EQ(formatNumber(2.5), "2.5");
    // -100 is also the lower limit, so this covers the sign and a limit that belongs to the range.
    EXPECT_EQ(parseNumber(formatNumber(-100), -100, 100), -100);
}

} // namespace
