#include "app/Run.h"

#include "app/Program.h"
#include "app/SettingsPath.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "platform/ResidentSet.h"
#include "platform/Services.h"

#include <QApplication>
#include <QTimer>

namespace vistrel::app {

namespace {
constexpr int kStartUpOverMs = 1000;
}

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
        // By then the start-up timer has put the program into the tray.
        QTimer::singleShot(kStartUpOverMs, [] { platform::releaseIdleCodePages(); });
        QApplication::exec();
        shutdownSignals.setIgnoring(true);
    }
    return 0;
}

} // namespace vistrel::app
