#pragma once

#include <QString>

namespace vistrel::app {

// The settings file beside the given executable: its directory with the trailing separator,
// then "Vistrel.ini". Empty when the executable's path is not absolute.
QString settingsPathBeside(const QString& executable);

// The running executable's own path, symlinks resolved, as the kernel reports it; empty when
// it cannot be told.
QString executablePath();

// The settings file of this process: beside its executable, wherever it was started from.
QString settingsFilePath();

} // namespace vistrel::app
