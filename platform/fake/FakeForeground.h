#pragma once

#include "platform/Foreground.h"
#include "platform/fake/Recorder.h"

#include <set>

namespace vistrel::platform::fake {

// Records "activate 0x2a;"; the active window is what the test or the last activate() set.
// The window kept above is only remembered. The game is the window followed; the test says
// which further windows count as its own.
class FakeForeground final : public Foreground, public Recorder
{
public:
    WId activeWindow() const override { return active_; }
    void activate(WId window) override;
    void keepAbove(WId window) override { keptAbove_ = window; }
    void followGame(WId window) override { game_ = window; }
    bool gameFocused() override;

    WId game() const { return game_; }
    void addGameWindow(WId window) { gameWindows_.insert(window); }
    // How often gameFocused() was asked.
    int gameQueries() const { return gameQueries_; }

    void setActiveWindow(WId window) { active_ = window; }
    WId keptAbove() const { return keptAbove_; }

private:
    WId active_ = 0;
    WId keptAbove_ = 0;
    WId game_ = 0;
    std::set<WId> gameWindows_;
    int gameQueries_ = 0;
};

} // namespace vistrel::platform::fake
