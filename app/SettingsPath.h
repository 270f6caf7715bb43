#pragma once

#include <QString>

namespace vistrel::app {

// The settings file beside the given executable: its directory with the trailing separator,
// then "Vistrel.ini". Empty when the executable's path is not absolute.
QString settingsPathBeside(const QString& executable);

// The per-user settings file: $XDG_CONFIG_HOME/Vistrel/Vistrel.ini, where an unset, empty or
// relative XDG_CONFIG_HOME means home/.config. Empty when neither gives an absolute folder.
QString settingsPathPerUser(const QString& xdgConfigHome, const QString& home);

// Whether the executable was put in place by the install rules: they leave a marker file at
// a fixed place relative to the folder of the programs (<prefix>/share/vistrel/installed
// beside <prefix>/bin). A copy run from its build tree, or copied anywhere by hand, has none.
bool installedCopy(const QString& executable);

// The running executable's own path, symlinks resolved, as the kernel reports it; empty when
// it cannot be told.
QString executablePath();

struct SettingsLocation
{
    QString file;         // empty: no settings file at all
    bool perUser = false; // under the user's configuration folder, which may not exist yet
    // No file because no usable home was given: where the settings would have been kept, to
    // tell the user.
    QString unusable;
};

// The settings file of this process: per user for an installed copy, otherwise beside its
// executable, wherever it was started from and whoever started it.
SettingsLocation settingsLocation(const QString& executable = executablePath());

// Makes the missing folders above a per-user settings file, each private to the user (0700),
// and closes the file's own folder to others when it is ours but they may write it. False
// when it cannot be made; the write at Exit then reports the file as not writable.
bool makeSettingsFolder(const QString& file);

} // namespace vistrel::app
