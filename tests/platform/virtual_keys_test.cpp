#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace vistrel::platform {
namespace {

struct KeyCase
{
    std::uint8_t vk;
    std::uint32_t keysym; // written out, not taken from the X headers the table uses
    std::string_view name;
};

class VirtualKeyTable : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(VirtualKeyTable, MapsCodeToKeysymAndName)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(keysymForVirtualKey(c.vk), c.keysym) << "vk 0x" << std::hex << int(c.vk);
    EXPECT_EQ(virtualKeyName(c.vk), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTable,
    ::testing::Values(
        // The keys the program lives on, and both ends of the F-key run.
        KeyCase{VkF7, 0xffc4, "F7"}, KeyCase{VkF11, 0xffc8, "F11"}, KeyCase{VkF12, 0xffc9, "F12"},
        KeyCase{0x70, 0xffbe, "F1"}, KeyCase{0x87, 0xffd5, "F24"},
        // Ranges: first and last of each.
        KeyCase{0x30, 0x30, "0"}, KeyCase{0x39, 0x39, "9"}, KeyCase{0x41, 0x61, "A"},
        KeyCase{0x5A, 0x7a, "Z"}, KeyCase{0x60, 0xffb0, "Num0"}, KeyCase{0x69, 0xffb9, "Num9"},
        // Single keys from each block.
        KeyCase{0x1B, 0xff1b, "Esc"}, KeyCase{0x20, 0x20, "Space"}, KeyCase{0x2E, 0xffff, "Delete"},
        KeyCase{0x6F, 0xffaf, "Num/"}, KeyCase{0x91, 0xff14, "ScrollLock"},
        KeyCase{0xA5, 0xffea, "RAlt"}, KeyCase{0xBA, 0x3b, ";"}, KeyCase{0xDE, 0x27, "'"},
        // Codes without a key, including the ones right next to the ranges.
        KeyCase{0x00, 0, ""}, KeyCase{0x07, 0, ""}, KeyCase{0x3A, 0, ""}, KeyCase{0x40, 0, ""},
        KeyCase{0x5F, 0, ""}, KeyCase{0x88, 0, ""}, KeyCase{0xFF, 0, ""}));

} // namespace
} // namespace vistrel::platform
