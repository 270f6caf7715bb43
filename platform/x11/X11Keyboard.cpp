/*
 * Answers which keycodes carry a keysym, which modifier bits they drive and whether a key is down,
 * by asking the X server. ModifierMap copies the modifier table once, in its constructor, while
 * keycodesFor and anyKeyDown ask anew on each call that passes their argument checks. maskForFlags
 * relies on maskOf for Alt, and maskOf matches the keycodes from keycodesFor against the copied
 * table. In keycodesFor, maskOf and anyKeyDown a missing connection or reply gives an empty list,
 * 0 or false.
 */
#include "platform/x11/X11Keyboard.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace vistrel::platform::x11 {
namespace {

template <typename T> Reply<T> reply(T* p)
{
    return Reply<T>(p, &std::free);
}

using KeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;

} // namespace

std::vector<xcb_keycode_t> keycodesFor(xcb_connection_t* c, std::uint32_t keysym)
{
    std::vector<xcb_keycode_t> result;
    if (!c || keysym == 0) {
        return result;
    }
    KeySymbols symbols(xcb_key_symbols_alloc(c), &xcb_key_symbols_free);
    if (!symbols) {
        return result;
    }
    // The array ends with XCB_NO_SYMBOL and is null when no key has the keysym, so the loop tests
    // the pointer before reading.
    auto codes = reply(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    for (const xcb_keycode_t* k = codes.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        result.push_back(*k);
    }
    return result;
}

ModifierMap::ModifierMap(xcb_connection_t* c)
{
    if (!c) {
        return;
    }
    auto map = reply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!map) {
        return;
    }
    perModifier_ = map->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    // Copied because the reply is freed on return. After an early return perModifier_ stays 0, so
    // the row loops of the other methods never run.
    keycodes_.assign(codes, codes + std::ptrdiff_t{8} * perModifier_);
}

std::uint16_t ModifierMap::maskOf(xcb_connection_t* c, std::uint32_t keysym) const
{
    const std::vector<xcb_keycode_t> wanted = keycodesFor(c, keysym);
    for (int bit = 0; bit < 8; ++bit) {
        for (int i = 0; i < perModifier_; ++i) {
            // Row bit starts at bit * perModifier_: with 4 entries per row, bit 2 covers indexes 8
            // to 11 and a match there returns mask 4, Control.
            const xcb_keycode_t k = keycodes_[bit * perModifier_ + i];
            if (k != 0 && std::find(wanted.begin(), wanted.end(), k) != wanted.end()) {
                return static_cast<std::uint16_t>(1u << bit);
            }
        }
    }
    return 0;
}

std::vector<xcb_keycode_t> ModifierMap::keycodesOf(std::uint16_t mask) const
{
    std::vector<xcb_keycode_t> result;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit))) {
            continue;
        }
        for (int i = 0; i < perModifier_; ++i) {
            const xcb_keycode_t k = keycodes_[bit * perModifier_ + i];
            if (k != 0) {
                result.push_back(k);
            }
        }
    }
    return result;
}

std::uint16_t ModifierMap::maskForFlags(xcb_connection_t* c, unsigned flags) const
{
    std::uint16_t mask = 0;
    if (flags & ModShift) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (flags & ModControl) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (flags & ModAlt) {
        // Alt is whichever ModN the Alt key drives; Mod1 on nearly every layout.
        std::uint16_t alt = maskOf(c, XK_Alt_L);
        if (alt == 0) {
            alt = maskOf(c, XK_Alt_R);
        }
        mask |= alt != 0 ? alt : static_cast<std::uint16_t>(XCB_MOD_MASK_1);
    }
    return mask;
}

bool anyKeyDown(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keycodes)
{
    if (!c || keycodes.empty()) {
        return false;
    }
    auto state = reply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!state) {
        return false;
    }
    // The keymap is one bit per keycode: keycode 50 is bit 2 of byte 6.
    return std::any_of(keycodes.begin(), keycodes.end(),
                       [&](xcb_keycode_t k) { return (state->keys[k / 8] >> (k % 8)) & 1; });
}

} // namespace vistrel::platform::x11
