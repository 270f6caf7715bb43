#include "settings/IniFile.h"

#include "settings/AtomicFile.h"
#include "settings/IniText.h"

#include <utility>

namespace vistrel::settings {

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const
{
    try {
        return load().value(section, key);
    } catch (...) {
        return std::nullopt;
    }
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    try {
        return write(section, Values{{std::string(key), std::string(value)}});
    } catch (...) {
        return false;
    }
}

IniText IniFile::load() const
{
    try {
        const auto target = resolveTarget(path_);
        return IniText(target ? readWholeFile(*target).value_or(std::string()) : std::string());
    } catch (...) {
        return IniText();
    }
}

bool IniFile::write(std::string_view section, const Values& values)
{
    try {
        const auto resolved = resolveTarget(path_);
        if (!resolved) {
            return false;
        }
        const std::filesystem::path& target = *resolved;
        if (checkReplaceable(target) != ReplaceCheck::Ok) {
            return false;
        }
        std::optional<std::string> before;
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) {
            before = readWholeFile(target);
            if (!before) {
                return false;
            }
        }
        IniText text(before.value_or(std::string()));
        if (!text.setAll(section, values)) {
            return false;
        }
        if (before && text.text() == *before) {
            return true; // already on disk as asked
        }
        return replaceFile(target, text.text());
    } catch (...) {
        return false;
    }
}

} // namespace vistrel::settings
