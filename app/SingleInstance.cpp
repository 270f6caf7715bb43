#include "app/SingleInstance.h"

#include "app/AppText.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"

namespace vistrel::app {

bool claimOnlyInstance(platform::InstanceGuard& guard, platform::Dialogs& dialogs)
{
    if (guard.acquire(QLatin1String(kInstanceName)) != platform::InstanceLock::AlreadyRunning) {
        return true;
    }
    dialogs.information(alreadyRunningCaption(), alreadyRunningText());
    return false;
}

} // namespace vistrel::app
