/*
 * Plays window focus from stored window IDs.
 */
#include "platform/fake/FakeForeground.h"

namespace vistrel::platform::fake {

void FakeForeground::activate(WId window)
{
    record(QStringLiteral("activate 0x%1").arg(window, 0, 16));
    // Window 0 is logged too, but leaves the active window as it was.
    if (window != 0) {
        active_ = window;
    }
}

bool FakeForeground::gameFocused()
{
    ++gameQueries_;
    // With no game followed, this counts as focused.
    return game_ == 0 || active_ == game_ || gameWindows_.count(active_) != 0;
}

} // namespace vistrel::platform::fake
