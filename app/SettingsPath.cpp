#include "app/SettingsPath.h"

#include "app/AppText.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace vistrel::app {

QString settingsPathBeside(const QString& executable)
{
    // Without an absolute path the file would land in whatever the current directory is.
    if (!executable.startsWith(QLatin1Char('/'))) {
        return {};
    }
    const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
    return executable.left(slash + 1) + QLatin1String(kSettingsFileName);
}

QString executablePath()
{
    std::error_code error;
    // The kernel's link names the real file, whether we were started through a relative
    // path, a symlink or PATH. Only the directory is used, so a " (deleted)" suffix after a
    // rebuild does no harm.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return QFile::decodeName(exe.c_str());
}

QString settingsFilePath()
{
    return settingsPathBeside(executablePath());
}

} // namespace vistrel::app
