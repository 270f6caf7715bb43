#include "app/SettingsPath.h"

#include "app/AppText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

QString settingsPathPerUser(const QString& xdgConfigHome, const QString& home)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules ask.
    QString base = xdgConfigHome;
    if (!base.startsWith(QLatin1Char('/'))) {
        if (!home.startsWith(QLatin1Char('/'))) {
            return {};
        }
        base = home + QLatin1String("/.config");
    }
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    if (base == QLatin1String("/")) {
        base.clear();
    }
    return base + QLatin1Char('/') + QLatin1String(kSettingsFolderName) + QLatin1Char('/') +
           QLatin1String(kSettingsFileName);
}

bool installedCopy(const QString& executable)
{
    const QString beside = settingsPathBeside(executable);
    if (beside.isEmpty()) {
        return false;
    }
    const QString folder = beside.left(beside.lastIndexOf(QLatin1Char('/')) + 1);
    return QFileInfo(folder + QLatin1String(VISTREL_INSTALLED_MARKER)).isFile();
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

namespace {

QString homeFolder()
{
    QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? QFile::decodeName(entry->pw_dir)
                                                        : QString();
}

} // namespace

SettingsLocation settingsLocation(const QString& executable)
{
    if (!installedCopy(executable)) {
        return {settingsPathBeside(executable), false, {}};
    }
    const QString xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString home = homeFolder();
    const QString file = settingsPathPerUser(xdgConfigHome, home);
    if (!file.isEmpty()) {
        return {file, true, {}};
    }
    // As the user would look for it: under the home given, or "~" when there is none.
    const QString shown = (home.isEmpty() ? QStringLiteral("~") : home) +
                          QLatin1String("/.config/") + QLatin1String(kSettingsFolderName) +
                          QLatin1Char('/') + QLatin1String(kSettingsFileName);
    return {{}, true, shown};
}

bool makeSettingsFolder(const QString& file)
{
    const std::filesystem::path folder =
        std::filesystem::path(QFile::encodeName(file).toStdString()).parent_path();
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // A folder left open to others (by hand, or by an old copy) would let them swap the file
    // for a link of theirs: ours, it is closed again; theirs, it is left to the checks on
    // the file.
    struct stat st
    {
    };
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::chmod(folder.c_str(), st.st_mode & ~(S_IRWXG | S_IRWXO) & 07777);
    }
    return true;
}

} // namespace vistrel::app
