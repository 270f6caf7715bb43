#pragma once

#include <QString>

namespace vistrel::app {

// Name of the per-user lock that keeps a second copy from running.
inline constexpr char kInstanceName[] = "VistrelMutex";

// What a second copy says before it ends.
inline QString alreadyRunningCaption()
{
    return QStringLiteral("Vistrel information");
}
inline QString alreadyRunningText()
{
    return QStringLiteral("Vistrel already works! Click tray icon to open");
}

// Said on stderr and in a box when no X display answers; the program then ends.
inline QString noXDisplayText()
{
    return QStringLiteral("Vistrel cannot run: no X display answers. Its hotkey and the F11/F12 "
                          "keys need X11, or XWayland on a Wayland desktop.");
}

// Said on stderr and in a box when Qt runs on another platform than X, as QT_QPA_PLATFORM
// asked: the program runs on without Z control.
inline QString zControlNeedsX11Text(const QString& platform)
{
    return QStringLiteral("Z control needs X11: Vistrel runs on Qt's \"%1\" platform, as "
                          "QT_QPA_PLATFORM asks, where the hotkey and the F11/F12 keys do "
                          "nothing. Unset QT_QPA_PLATFORM to run on X11 or XWayland.")
        .arg(platform);
}

// Said on stderr when Qt's platform shows no window at all; the program then ends.
inline QString noWindowsPlatformText(const QString& platform)
{
    return QStringLiteral("Vistrel cannot run on Qt's \"%1\" platform, which shows no window. "
                          "Unset QT_QPA_PLATFORM to run on X11 or XWayland.")
        .arg(platform);
}

// The second copy's words when the desktop has no system tray.
inline QString alreadyRunningWithoutTrayText()
{
    return QStringLiteral("Vistrel already works! There is no system tray: its Indicators "
                          "window, on the screen or in the taskbar, opens the menu on a right "
                          "click");
}

// Said once when the desktop has no system tray for the icon.
inline QString noTrayText()
{
    return QStringLiteral("No system tray was found, so the Indicators window stands in for the "
                          "tray icon: right-click it for the menu. Its close box minimizes it.");
}

// On stderr when no folder only the user can write holds the instance lock.
inline QString noInstanceLockText()
{
    return QStringLiteral("Vistrel: no private folder for its instance lock (the runtime folder "
                          "or ~/.cache); it runs, but a second copy would not be kept out.");
}

// On stderr when the program cannot listen for "vistrel --toggle" and its siblings.
inline QString noCommandChannelText()
{
    return QStringLiteral("Vistrel: cannot listen in its private runtime folder, so "
                          "\"vistrel --toggle\", --on, --off and --status cannot reach it; "
                          "its hotkey still works.");
}

// The program's title: the caption of its own message boxes.
inline QString programTitle()
{
    return QStringLiteral("Vistrel");
}

// The settings file, kept beside the executable, or per user in this folder of the user's
// configuration folder.
inline constexpr char kSettingsFileName[] = "Vistrel.ini";
inline constexpr char kSettingsFolderName[] = "Vistrel";

} // namespace vistrel::app
