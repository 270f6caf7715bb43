#pragma once

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// Keycodes that produce the keysym in the current keyboard map (a key may sit on several).
std::vector<xcb_keycode_t> keycodesFor(xcb_connection_t* c, std::uint32_t keysym);

// The keyboard's modifier map: which keycodes drive which of the eight modifier bits.
class ModifierMap
{
public:
    explicit ModifierMap(xcb_connection_t* c);

    // Mask of the modifier bit that the keysym's key drives, 0 when none does.
    std::uint16_t maskOf(xcb_connection_t* c, std::uint32_t keysym) const;

    // Keycodes that drive any of the bits in the mask.
    std::vector<xcb_keycode_t> keycodesOf(std::uint16_t mask) const;

    // X modifier mask for ModAlt | ModControl | ModShift flags.
    std::uint16_t maskForFlags(xcb_connection_t* c, unsigned flags) const;

private:
    int perModifier_ = 0;
    std::vector<xcb_keycode_t> keycodes_; // 8 rows of perModifier_ entries, 0 = unused
};

// True when any of the keycodes is down right now (the server's key state, all devices).
bool anyKeyDown(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keycodes);

} // namespace vistrel::platform::x11
