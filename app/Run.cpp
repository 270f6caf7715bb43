#include "app/Run.h"

#include "app/AppText.h"
#include "app/Program.h"
#include "app/RemoteCommands.h"
#include "app/SettingsPath.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "app/Translations.h"
#include "platform/Services.h"
#include "settings/FormStorage.h"
#include "ui/pictures/Pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace vistrel::app {

namespace {

void sayOnStderr(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The program whose loop runs, while it runs.
Program* running = nullptr;

// Qt ends the process with exit() when the connection to the X server breaks (the session
// ended, the server died): the windows are never taken down, so their sections are written
// here, as the windows' destruction would write them. No box can be shown any more.
void writeSettingsAtExit()
{
    Program* program = running;
    running = nullptr;
    if (program == nullptr || QThread::currentThread() != qApp->thread()) {
        return;
    }
    program->writeBeforeExit(
        [](const QString& file) { sayOnStderr(settings::FormStorage::writeFailedMessage(file)); });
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
    installTranslations();
    if (!claimOnlyInstance(*services.instance, *services.dialogs, *services.tray)) {
        return 0;
    }
    // Before the tray icon: a desktop shortcut may ask from the moment the icon is there.
    if (services.commands && !services.commands->listen(QLatin1String(kCommandChannelName))) {
        sayOnStderr(noCommandChannelText());
    }
    if (!platform::runsOnX11()) {
        // The user's choice of platform stands; the windows still check the device.
        const QString text = zControlNeedsX11Text(QGuiApplication::platformName());
        sayOnStderr(text);
        services.dialogs->information(programTitle(), text);
    }
    // A head tracker the user may not read is left out by the joystick layer in silence.
    for (const std::string& device : services.joystick->unreadableDevices()) {
        sayOnStderr(QString::fromStdString("Cannot read " + device));
    }
    ShutdownSignals shutdownSignals;
    const SettingsLocation settings = settingsLocation();
    if (!settings.unusable.isEmpty()) {
        // Nothing will be read or written in this run: said now, once, not at each write.
        const QString text = settings::FormStorage::writeFailedMessage(settings.unusable);
        sayOnStderr(text);
        services.dialogs->error(programTitle(), text);
    } else if (settings.perUser) {
        makeSettingsFolder(settings.file);
    }
    {
        Program program(services, settings.file);
        QObject::connect(&shutdownSignals, &ShutdownSignals::requested,
                         [&program] { program.exit(); });
        static const bool hooked = std::atexit(writeSettingsAtExit) == 0;
        running = hooked ? &program : nullptr;
        QApplication::exec();
        running = nullptr;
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
        installTranslations();
        useProgramIcon();
        // Qt's fallback platform would show the box to no one and wait for ever.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            platform::createDialogs()->information(programTitle(), noXDisplayText());
        }
    }
    return 1;
}

} // namespace vistrel::app
