/*
 * Translates between Qt keys, Windows virtual-key codes and the text shown for a hotkey. A single
 * table, built on first use, serves both directions and the names, so a key added there is known
 * to all the lookups. They scan it from the front and take the first match, which makes the order
 * of entries matter where a code occurs twice. The functions on whole hotkey values work on the
 * modifier bits and the key byte separately.
 */
#include "ui/components/KeyCodes.h"

#include <QList>
#include <QStringList>

namespace vistrel::ui {
namespace {

// One key of the table. The pair of qtKey and keypad identifies it, since Qt uses the same key
// number for a digit on the main block and on the keypad.
struct Entry
{
    int qtKey;
    bool keypad;
    std::uint8_t vk;
    // Null for function keys, letters and digits, whose names virtualKeyName derives from qtKey.
    const char* name;
};

QList<Entry> buildTable()
{
    QList<Entry> table;
    for (int i = 0; i < 24; ++i) {
        // F1 gets 0x70 and F24, at i = 23, gets 0x87.
        table.append({Qt::Key_F1 + i, false, static_cast<std::uint8_t>(0x70 + i), nullptr});
    }
    for (int i = 0; i < 26; ++i) {
        table.append({Qt::Key_A + i, false, static_cast<std::uint8_t>('A' + i), nullptr});
    }
    for (int i = 0; i < 10; ++i) {
        // Each digit has two entries: 5 is 0x35 on the main block and 0x65 on the keypad.
        table.append({Qt::Key_0 + i, false, static_cast<std::uint8_t>('0' + i), nullptr});
        table.append({Qt::Key_0 + i, true, static_cast<std::uint8_t>(0x60 + i), nullptr});
    }
    // Return stands before the keypad's Enter on purpose of lookup: both have code 0x0D, and the
    // reverse search answers with the first, Return.
    const Entry named[] = {
        {Qt::Key_Backspace, false, 0x08, "Backspace"},
        {Qt::Key_Tab, false, 0x09, "Tab"},
        {Qt::Key_Clear, true, 0x0C, "Clear"},
        {Qt::Key_Return, false, 0x0D, "Enter"},
        {Qt::Key_Enter, true, 0x0D, "Enter"},
        {Qt::Key_Pause, false, 0x13, "Pause"},
        {Qt::Key_CapsLock, false, 0x14, "Caps Lock"},
        {Qt::Key_Escape, false, 0x1B, "Esc"},
        {Qt::Key_Space, false, 0x20, "Space"},
        {Qt::Key_PageUp, false, 0x21, "Page Up"},
        {Qt::Key_PageDown, false, 0x22, "Page Down"},
        {Qt::Key_End, false, 0x23, "End"},
        {Qt::Key_Home, false, 0x24, "Home"},
        {Qt::Key_Left, false, 0x25, "Left"},
        {Qt::Key_Up, false, 0x26, "Up"},
        {Qt::Key_Right, false, 0x27, "Right"},
        {Qt::Key_Down, false, 0x28, "Down"},
        {Qt::Key_Print, false, 0x2C, "Print Screen"},
        {Qt::Key_Insert, false, 0x2D, "Ins"},
        {Qt::Key_Delete, false, 0x2E, "Del"},
        {Qt::Key_Asterisk, true, 0x6A, "Num *"},
        {Qt::Key_Plus, true, 0x6B, "Num +"},
        {Qt::Key_Minus, true, 0x6D, "Num -"},
        {Qt::Key_Period, true, 0x6E, "Num ."},
        {Qt::Key_Slash, true, 0x6F, "Num /"},
        {Qt::Key_NumLock, false, 0x90, "Num Lock"},
        {Qt::Key_ScrollLock, false, 0x91, "Scroll Lock"},
        {Qt::Key_Semicolon, false, 0xBA, ";"},
        {Qt::Key_Equal, false, 0xBB, "="},
        {Qt::Key_Comma, false, 0xBC, ","},
        {Qt::Key_Minus, false, 0xBD, "-"},
        {Qt::Key_Period, false, 0xBE, "."},
        {Qt::Key_Slash, false, 0xBF, "/"},
        {Qt::Key_QuoteLeft, false, 0xC0, "`"},
        {Qt::Key_BracketLeft, false, 0xDB, "["},
        {Qt::Key_Backslash, false, 0xDC, "\\"},
        {Qt::Key_BracketRight, false, 0xDD, "]"},
        {Qt::Key_Apostrophe, false, 0xDE, "'"},
    };
    for (const Entry& e : named) {
        table.append(e);
    }
    return table;
}

const QList<Entry>& table()
{
    static const QList<Entry> entries = buildTable();
    return entries;
}

// What a US layout gives with Shift held, mapped back to the key that was pressed.
struct Alias
{
    int shifted;
    int key;
};
// Consulted only after the main table has failed, so a symbol with an entry of its own never gets
// here. The keypad's "*" is found as 0x6A, while Shift+8 has no non-keypad entry for "*" and is
// mapped to 8. Each key on the right needs a non-keypad entry in the table, or the lookup ends in
// 0.
constexpr Alias kShiftedSymbols[] = {
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Backtab, Qt::Key_Tab},
};

// Both fields must match; 0 serves as "not found", so no entry may use 0 as its code.
std::uint8_t lookUp(int qtKey, bool keypad)
{
    for (const Entry& e : table()) {
        if (e.qtKey == qtKey && e.keypad == keypad) {
            return e.vk;
        }
    }
    return 0;
}

} // namespace

std::uint8_t virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad entry has to be tried first: a keypad minus is 0x6D, but the plain entry would
    // give 0xBD. Keys without a keypad entry, such as an arrow sent with the keypad flag, fall
    // through to the plain lookup.
    if (keypad) {
        if (const std::uint8_t vk = lookUp(qtKey, true)) {
            return vk;
        }
    }
    if (const std::uint8_t vk = lookUp(qtKey, false)) {
        return vk;
    }
    for (const Alias& alias : kShiftedSymbols) {
        if (alias.shifted == qtKey) {
            return lookUp(alias.key, false);
        }
    }
    return 0;
}

QtKey qtKeyFromVirtualKey(std::uint8_t virtualKey)
{
    // Code 0x6A comes back as Key_Asterisk with keypad set, which virtualKeyFromQt turns into 0x6A
    // again if given the keypad modifier.
    for (const Entry& e : table()) {
        if (e.vk == virtualKey) {
            return {e.qtKey, e.keypad};
        }
    }
    return {};
}

QString virtualKeyName(std::uint8_t virtualKey)
{
    for (const Entry& e : table()) {
        if (e.vk != virtualKey) {
            continue;
        }
        if (e.name != nullptr) {
            return QString::fromLatin1(e.name);
        }
        // Tested before the character case, because function key numbers lie outside the 16 bits
        // that the cast below keeps.
        if (e.qtKey >= Qt::Key_F1 && e.qtKey <= Qt::Key_F24) {
            return QStringLiteral("F%1").arg(e.qtKey - Qt::Key_F1 + 1);
        }
        // Qt numbers letters and digits by their character codes, so the key number is the
        // character itself; code 0x65 becomes "Num 5".
        const QString character(QChar(static_cast<char16_t>(e.qtKey)));
        return e.keypad ? QStringLiteral("Num ") + character : character;
    }
    return {};
}

// Other modifiers, such as Meta and the keypad flag, are left out, so a key held with Meta counts
// as unmodified.
std::uint16_t hotKeyModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        bits |= kHotKeyShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        bits |= kHotKeyCtrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        bits |= kHotKeyAlt;
    }
    return bits;
}

bool swallowsTyping(std::uint16_t value)
{
    // One modifier is enough: 0x0041 (A) is reported as swallowing, 0x4041 (Ctrl+A) is not.
    if ((value & kHotKeyModifierMask) != 0) {
        return false;
    }
    const auto vk = static_cast<std::uint8_t>(value & kHotKeyKeyMask);
    const bool letter = vk >= 'A' && vk <= 'Z';
    const bool digit = vk >= '0' && vk <= '9';
    return letter || digit || vk == 0x20 || vk == 0x0D || vk == 0x1B || vk == 0x09 || vk == 0x08;
}

// The parts are added in display order, not bit order: 0xC070 reads "Ctrl+Alt+F1".
QString hotKeyText(std::uint16_t value)
{
    if (value == 0) {
        return QStringLiteral("None");
    }
    QStringList parts;
    if (value & kHotKeyCtrl) {
        parts << QStringLiteral("Ctrl");
    }
    if (value & kHotKeyShift) {
        parts << QStringLiteral("Shift");
    }
    if (value & kHotKeyAlt) {
        parts << QStringLiteral("Alt");
    }
    const auto vk = static_cast<std::uint8_t>(value & kHotKeyKeyMask);
    if (vk == 0) {
        // Modifiers without a key end in a plus sign, as 0xC000 gives "Ctrl+Alt+"; HotKeyEdit uses
        // this for its preview.
        return parts.join(u'+') + u'+';
    }
    const QString name = virtualKeyName(vk);
    // A code outside the table still gets a readable text, in decimal: 0x07 shows as "Key 7".
    parts << (name.isEmpty() ? QStringLiteral("Key %1").arg(vk) : name);
    return parts.join(u'+');
}

} // namespace vistrel::ui
