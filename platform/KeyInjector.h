#pragma once

#include <cstdint>
#include <memory>

namespace vistrel::platform {

// Synthetic key strokes for whatever window has the keyboard focus, whichever program owns it.
class KeyInjector
{
public:
    virtual ~KeyInjector() = default;

    // One press and one release of the virtual key, back to back, sent at once; returns once
    // the display has taken them.
    virtual void pressKey(std::uint8_t virtualKey) = 0;

    // True while any of the given modifiers (ModAlt | ModControl | ModShift) is physically down.
    virtual bool modifiersHeld(unsigned modifiers) const = 0;
};

// The backend chosen at build time; without a display it injects nothing.
std::unique_ptr<KeyInjector> createKeyInjector();

} // namespace vistrel::platform
