/*
 * Turns the guard's answer into going on or stopping. Unavailable prints its line and then passes
 * the same test as a lock obtained, so AlreadyRunning alone reaches the box.
 */
#include "app/SingleInstance.h"

#include "app/AppText.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/SystemTray.h"

#include <cstdio>

namespace vistrel::app {

bool claimOnlyInstance(platform::InstanceGuard& guard, platform::Dialogs& dialogs,
                       const platform::SystemTray& tray)
{
    const platform::InstanceLock lock = guard.acquire(QLatin1String(kInstanceName));
    if (lock == platform::InstanceLock::Unavailable) {
        // The converted bytes are a temporary that lasts until this statement ends, long enough
        // for fprintf().
        std::fprintf(stderr, "%s\n", noInstanceLockText().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    if (lock != platform::InstanceLock::AlreadyRunning) {
        return true;
    }
    dialogs.information(alreadyRunningCaption(),
                        tray.available() ? alreadyRunningText() : alreadyRunningWithoutTrayText());
    return false;
}

} // namespace vistrel::app
