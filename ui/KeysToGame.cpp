#include "ui/KeysToGame.h"

#include "platform/Foreground.h"

namespace vistrel::ui {

void KeysToGame::setEnabled(bool on)
{
    enabled_ = on;
    if (!on && following_) {
        foreground_.followGame(0);
        following_ = false;
    }
}

void KeysToGame::switched(bool on, WId focused)
{
    // With no window in front there is no game to tell from the others.
    following_ = on && enabled_ && focused != 0;
    foreground_.followGame(following_ ? focused : 0);
}

bool KeysToGame::keyHeldBack()
{
    return following_ && !foreground_.gameFocused();
}

} // namespace vistrel::ui
