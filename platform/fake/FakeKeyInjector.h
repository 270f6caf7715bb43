#pragma once

#include "platform/KeyInjector.h"
#include "platform/fake/Recorder.h"

namespace vistrel::platform::fake {

// Records "press F11;release F11;" for each key; modifiers are held as the test sets them.
class FakeKeyInjector final : public KeyInjector, public Recorder
{
public:
    void pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld(unsigned modifiers) const override
    {
        ++modifierQueries_;
        return (held_ & modifiers) != 0;
    }

    void setHeldModifiers(unsigned modifiers) { held_ = modifiers; }
    // How often the keyboard was asked for held modifiers: a real one answers over the wire.
    int modifierQueries() const { return modifierQueries_; }

private:
    unsigned held_ = 0;
    mutable int modifierQueries_ = 0;
};

} // namespace vistrel::platform::fake
