#pragma once

#include "platform/Foreground.h"
#include "platform/fake/Recorder.h"

namespace vistrel::platform::fake {

// Records "activate 0x2a;"; the active window is what the test or the last activate() set.
// The window kept above is only remembered.
class FakeForeground final : public Foreground, public Recorder
{
public:
    WId activeWindow() const override { return active_; }
    void activate(WId window) override;
    void keepAbove(WId window) override { keptAbove_ = window; }

    void setActiveWindow(WId window) { active_ = window; }
    WId keptAbove() const { return keptAbove_; }

private:
    WId active_ = 0;
    WId keptAbove_ = 0;
};

} // namespace vistrel::platform::fake
