#pragma once

#include "core/TweakSettings.h"

#include <QString>
#include <Qt>
#include <cstdint>

// The hotkey is kept as the 16-bit value that the settings file stores: a Windows
// virtual-key code in the low byte and the modifiers in the top bits, so files stay
// interchangeable. This is the one table between Qt keys and those codes.
namespace vistrel::ui {

inline constexpr std::uint16_t kHotKeyShift = 0x2000;
inline constexpr std::uint16_t kHotKeyCtrl = 0x4000;
inline constexpr std::uint16_t kHotKeyAlt = 0x8000;
inline constexpr auto kHotKeyKeyMask = static_cast<std::uint16_t>(core::kHotKeyKeyBits);
inline constexpr auto kHotKeyModifierMask = static_cast<std::uint16_t>(core::kHotKeyModifierBits);
static_assert(kHotKeyModifierMask == (kHotKeyShift | kHotKeyCtrl | kHotKeyAlt));

// Virtual-key code of a pressed key; the keypad modifier tells keypad keys apart.
// Shifted symbols count as their unshifted key on a US layout (Shift+1 gives "!", which is
// the key of "1"). 0 when the key has no code here.
std::uint8_t virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The Qt key a virtual-key code stands for, and whether it is a keypad key;
// Qt::Key_unknown when the code is not in the table.
struct QtKey
{
    int key = Qt::Key_unknown;
    bool keypad = false;
};
QtKey qtKeyFromVirtualKey(std::uint8_t virtualKey);

// The key's name as the hotkey field shows it ("F7", "A", "Num 5"); empty when unknown.
QString virtualKeyName(std::uint8_t virtualKey);

// Hotkey modifier bits of a key event's modifiers (Shift, Ctrl and Alt only).
std::uint16_t hotKeyModifiers(Qt::KeyboardModifiers modifiers);

// True for a letter, digit, Space, Enter, Esc, Tab or Backspace without Ctrl, Alt or Shift:
// taken as a hotkey, that key would never reach a program again while Vistrel runs.
bool swallowsTyping(std::uint16_t value);

// "Ctrl+Shift+Alt+F7" style text of a hotkey value; "None" for 0.
QString hotKeyText(std::uint16_t value);

} // namespace vistrel::ui
