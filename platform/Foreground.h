#pragma once

#include <QtGui/qwindowdefs.h>
#include <memory>

namespace vistrel::platform {

// The window that has the foreground, whichever program owns it.
class Foreground
{
public:
    virtual ~Foreground() = default;

    // The active window now, 0 when there is none or it cannot be told.
    virtual WId activeWindow() const = 0;

    // Asks for the window to become active again; 0 does nothing, the outcome is not known.
    virtual void activate(WId window) = 0;

    // Keeps one window of ours above every other, the active one included even when it fills
    // the screen, without activating it: put on top now and again whenever another window
    // comes above it. 0 stops. The window must not be managed by the window manager, which
    // would keep it in its own layers.
    virtual void keepAbove(WId window) = 0;

    // The program that owns `window` is the game from now on: every window its X client
    // made, any window transient for one of those, any window of the same WM_CLASS (a game
    // that makes its window anew on a mode change stays the game). 0 forgets the game.
    virtual void followGame(WId window) = 0;
    // Whether the game has the focus now; true while no game is followed. Meant for the
    // moment a key is due: it may ask the window system.
    virtual bool gameFocused() = 0;
};

// The backend chosen at build time.
std::unique_ptr<Foreground> createForeground();

} // namespace vistrel::platform
