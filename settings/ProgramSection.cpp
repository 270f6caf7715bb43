/*
 * Keeps one on/off setting as text in the program's own section; a missing key and a text
 * parseBoolean refuses both read as false, so callers cannot tell them apart.
 */
#include "settings/ProgramSection.h"

#include "settings/ValueText.h"

namespace vistrel::settings {

namespace {

constexpr char kKeysOnlyToGameKey[] = "KeysOnlyToGame";

} // namespace

bool readKeysOnlyToGame(const IniFile& ini)
{
    const std::optional<std::string> text = ini.read(kProgramSection, kKeysOnlyToGameKey);
    return text && parseBoolean(*text).value_or(false);
}

bool writeKeysOnlyToGame(IniFile& ini, bool on)
{
    return ini.write(kProgramSection, kKeysOnlyToGameKey, formatBoolean(on));
}

} // namespace vistrel::settings
