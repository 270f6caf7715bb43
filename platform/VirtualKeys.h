#pragma once

#include <cstdint>
#include <string_view>

namespace vistrel::platform {

// Virtual-key codes as the stored hotkey value and the step controller carry them
// (the low byte of the value), so settings files stay interchangeable.
inline constexpr std::uint8_t VkF7 = 0x76;
inline constexpr std::uint8_t VkF11 = 0x7A;
inline constexpr std::uint8_t VkF12 = 0x7B;

// Modifier flags of a hotkey registration.
inline constexpr unsigned ModAlt = 1;
inline constexpr unsigned ModControl = 2;
inline constexpr unsigned ModShift = 4;

// X keysym of the key behind a virtual-key code, 0 when no key of ours carries that code.
// Letters give the lower-case keysym, which is what the keyboard map lists first.
std::uint32_t keysymForVirtualKey(std::uint8_t virtualKey);

// Short name of the key ("F11", "A", "Num5"), empty for codes without a key.
std::string_view virtualKeyName(std::uint8_t virtualKey);

} // namespace vistrel::platform
