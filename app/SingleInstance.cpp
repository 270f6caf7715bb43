#include "app/SingleInstance.h"

#include "app/AppText.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/SystemTray.h"

namespace vistrel::app {

bool claimOnlyInstance(platform::InstanceGuard& guard, platform::Dialogs& dialogs,
                       const platform::SystemTray& tray)
{
    if (guard.acquire(QLatin1String(kInstanceName)) != platform::InstanceLock::AlreadyRunning) {
        return true;
    }
    dialogs.information(alreadyRunningCaption(),
                        tray.available() ? alreadyRunningText() : alreadyRunningWithoutTrayText());
    return false;
}

} // namespace vistrel::app
