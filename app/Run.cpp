#include "app/Run.h"

#include "app/Program.h"
#include "app/SettingsPath.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "platform/Services.h"

#include <QApplication>

namespace vistrel::app {

int run(platform::Services services)
{
    // The program lives in the tray: only Exit ends it, never closing a window.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!claimOnlyInstance(*services.instance, *services.dialogs)) {
        return 0;
    }
    ShutdownSignals shutdownSignals;
    {
        Program program(services, settingsFilePath());
        QObject::connect(&shutdownSignals, &ShutdownSignals::requested,
                         [&program] { program.exit(); });
        QApplication::exec();
        shutdownSignals.setIgnoring(true);
    }
    return 0;
}

} // namespace vistrel::app
