/*
 * Maps one-byte virtual-key codes to X keysyms and short key names through one 256-entry table.
 * The first lookup builds it: buildTable() sets single codes itself and leaves runs of consecutive
 * codes to addRange(); afterwards it is only read. Both public functions index this same table, so
 * a code has either both a keysym and a name or neither. The names are views of string literals
 * and stay valid for the whole run.
 */
#include "platform/VirtualKeys.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>
#include <array>

namespace vistrel::platform {
namespace {

// The defaults, keysym 0 and an empty name, are what a code without a key answers.
struct KeyEntry
{
    std::uint32_t keysym = 0;
    std::string_view name;
};

using KeyTable = std::array<KeyEntry, 256>;

// Needs codes and keysyms that both run without gaps, and at least count names; the index is not
// checked, so firstVk + count must stay within 256. For code 0x76 in the run from 0x70, i is 6:
// keysym XK_F1 + 6, which is XK_F7, and name "F7".
void addRange(KeyTable& table, std::uint8_t firstVk, std::uint32_t firstKeysym, int count,
              const std::string_view* names)
{
    for (int i = 0; i < count; ++i) {
        table[firstVk + i] = {firstKeysym + static_cast<std::uint32_t>(i), names[i]};
    }
}

constexpr std::string_view digitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::string_view letterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                            "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                            "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::string_view padNames[] = {"Num0", "Num1", "Num2", "Num3", "Num4",
                                         "Num5", "Num6", "Num7", "Num8", "Num9"};
constexpr std::string_view functionNames[] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

KeyTable buildTable()
{
    KeyTable t{};
    t[0x08] = {XK_BackSpace, "Backspace"};
    t[0x09] = {XK_Tab, "Tab"};
    t[0x0C] = {XK_Clear, "Clear"};
    t[0x0D] = {XK_Return, "Enter"};
    // The side-neutral codes 0x10 to 0x12 share the left-hand keysyms with 0xA0, 0xA2 and 0xA4, so
    // a keysym does not lead back to a single code.
    t[0x10] = {XK_Shift_L, "Shift"};
    t[0x11] = {XK_Control_L, "Ctrl"};
    t[0x12] = {XK_Alt_L, "Alt"};
    t[0x13] = {XK_Pause, "Pause"};
    t[0x14] = {XK_Caps_Lock, "CapsLock"};
    t[0x1B] = {XK_Escape, "Esc"};
    t[0x20] = {XK_space, "Space"};
    t[0x21] = {XK_Prior, "PageUp"};
    t[0x22] = {XK_Next, "PageDown"};
    t[0x23] = {XK_End, "End"};
    t[0x24] = {XK_Home, "Home"};
    t[0x25] = {XK_Left, "Left"};
    t[0x26] = {XK_Up, "Up"};
    t[0x27] = {XK_Right, "Right"};
    t[0x28] = {XK_Down, "Down"};
    t[0x29] = {XK_Select, "Select"};
    t[0x2B] = {XK_Execute, "Execute"};
    t[0x2C] = {XK_Print, "PrintScreen"};
    t[0x2D] = {XK_Insert, "Insert"};
    t[0x2E] = {XK_Delete, "Delete"};
    t[0x2F] = {XK_Help, "Help"};
    addRange(t, 0x30, XK_0, 10, digitNames);
    // Keysyms count up from XK_a while the names are capitals: 0x43 gives XK_c and "C".
    addRange(t, 0x41, XK_a, 26, letterNames);
    t[0x5B] = {XK_Super_L, "LWin"};
    t[0x5C] = {XK_Super_R, "RWin"};
    t[0x5D] = {XK_Menu, "Apps"};
    addRange(t, 0x60, XK_KP_0, 10, padNames);
    t[0x6A] = {XK_KP_Multiply, "Num*"};
    t[0x6B] = {XK_KP_Add, "Num+"};
    t[0x6C] = {XK_KP_Separator, "NumSeparator"};
    t[0x6D] = {XK_KP_Subtract, "Num-"};
    t[0x6E] = {XK_KP_Decimal, "Num."};
    t[0x6F] = {XK_KP_Divide, "Num/"};
    addRange(t, 0x70, XK_F1, 24, functionNames);
    t[0x90] = {XK_Num_Lock, "NumLock"};
    t[0x91] = {XK_Scroll_Lock, "ScrollLock"};
    t[0xA0] = {XK_Shift_L, "LShift"};
    t[0xA1] = {XK_Shift_R, "RShift"};
    t[0xA2] = {XK_Control_L, "LCtrl"};
    t[0xA3] = {XK_Control_R, "RCtrl"};
    t[0xA4] = {XK_Alt_L, "LAlt"};
    t[0xA5] = {XK_Alt_R, "RAlt"};
    t[0xBA] = {XK_semicolon, ";"};
    t[0xBB] = {XK_equal, "="};
    t[0xBC] = {XK_comma, ","};
    t[0xBD] = {XK_minus, "-"};
    t[0xBE] = {XK_period, "."};
    t[0xBF] = {XK_slash, "/"};
    t[0xC0] = {XK_grave, "`"};
    t[0xDB] = {XK_bracketleft, "["};
    t[0xDC] = {XK_backslash, "\\"};
    t[0xDD] = {XK_bracketright, "]"};
    t[0xDE] = {XK_apostrophe, "'"};
    return t;
}

const KeyTable& table()
{
    // Built once, on the first call; the language makes this initialisation safe across threads.
    static const KeyTable keys = buildTable();
    return keys;
}

} // namespace

// An 8-bit code cannot reach past the 256 entries, so no range check is needed.
std::uint32_t keysymForVirtualKey(std::uint8_t virtualKey)
{
    return table()[virtualKey].keysym;
}

std::string_view virtualKeyName(std::uint8_t virtualKey)
{
    return table()[virtualKey].name;
}

} // namespace vistrel::platform
