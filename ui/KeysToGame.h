#pragma once

#include <QtGui/qwindowdefs.h>

namespace vistrel::platform {
class Foreground;
}

namespace vistrel::ui {

// "Keys only to the game": the program that has the focus when Z control is switched on is
// the game; while another has it, a due key waits, as it waits for the hotkey's modifiers,
// so the view catches up once the game is back in front. Off, every key goes to whatever
// window has the focus.
class KeysToGame
{
public:
    // `foreground` must outlive this.
    explicit KeysToGame(platform::Foreground& foreground) : foreground_(foreground) {}

    bool enabled() const { return enabled_; }
    // Turned on, it counts from the next switch on: the game is the window in front then.
    void setEnabled(bool on);

    // Z control was switched; `focused` had the focus at that moment.
    void switched(bool on, WId focused);

    // Asked only when a key is due: whether it must wait because another program has the
    // focus.
    bool keyHeldBack();

private:
    platform::Foreground& foreground_;
    bool enabled_ = false;
    bool following_ = false;
};

} // namespace vistrel::ui
