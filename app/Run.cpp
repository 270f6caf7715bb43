#include "app/Run.h"

#include "app/AppText.h"
#include "app/Program.h"
#include "app/SettingsPath.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "platform/Services.h"
#include "ui/pictures/Pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

namespace vistrel::app {

namespace {

void sayOnStderr(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Every window, message box included, carries the open eye in its title bar and taskbar
// button: the boxes said before any window exists as well.
void useProgramIcon()
{
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(ui::pictures::menuOpenEye())));
}

// Platforms such as "offscreen" draw the windows into memory only: the program would run,
// holding the lock, with nothing for the user to reach.
bool showsWindows(const QString& platform)
{
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int run(platform::Services services)
{
    if (!showsWindows(QGuiApplication::platformName())) {
        sayOnStderr(noWindowsPlatformText(QGuiApplication::platformName()));
        return 1;
    }
    useProgramIcon();
    // The program lives in the tray: only Exit ends it, never closing a window.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!claimOnlyInstance(*services.instance, *services.dialogs, *services.tray)) {
        return 0;
    }
    if (!platform::runsOnX11()) {
        // The user's choice of platform stands; the windows still check the device.
        const QString text = zControlNeedsX11Text(QGuiApplication::platformName());
        sayOnStderr(text);
        services.dialogs->information(programTitle(), text);
    }
    ShutdownSignals shutdownSignals;
    const SettingsLocation settings = settingsLocation();
    if (settings.perUser) {
        makeSettingsFolder(settings.file);
    }
    {
        Program program(services, settings.file);
        QObject::connect(&shutdownSignals, &ShutdownSignals::requested,
                         [&program] { program.exit(); });
        QApplication::exec();
        shutdownSignals.setIgnoring(true);
    }
    return 0;
}

int reportNoX11(char* argv0, bool showBox)
{
    sayOnStderr(noXDisplayText());
    if (showBox) {
        int qtArgc = argv0 != nullptr ? 1 : 0;
        char* qtArgv[] = {argv0, nullptr};
        QApplication application(qtArgc, qtArgv);
        useProgramIcon();
        // Qt's fallback platform would show the box to no one and wait for ever.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            platform::createDialogs()->information(programTitle(), noXDisplayText());
        }
    }
    return 1;
}

} // namespace vistrel::app
