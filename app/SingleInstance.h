#pragma once

namespace vistrel::platform {
class Dialogs;
class InstanceGuard;
class SystemTray;
} // namespace vistrel::platform

namespace vistrel::app {

// Takes the instance lock. When another copy holds it, shows the information box and returns
// false once the user has closed it; the caller then ends without touching anything. A lock
// that cannot be made at all lets the program start without the guard, saying so on stderr.
// Where the desktop has no tray, the box says where the running copy is instead of pointing
// at an icon.
bool claimOnlyInstance(platform::InstanceGuard& guard, platform::Dialogs& dialogs,
                       const platform::SystemTray& tray);

} // namespace vistrel::app
