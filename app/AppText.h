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
