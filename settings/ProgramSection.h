#pragma once

#include "settings/IniFile.h"

namespace vistrel::settings {

// The program's own section of the settings file, beside the windows' ones.
inline constexpr char kProgramSection[] = "Vistrel";

// "KeysOnlyToGame": the step keys go only to the game. Off when the key is absent, unreadable
// or anything but "True"/"False".
bool readKeysOnlyToGame(const IniFile& ini);
// Writes "True" or "False"; false when the file could not be written.
bool writeKeysOnlyToGame(IniFile& ini, bool on);

} // namespace vistrel::settings
