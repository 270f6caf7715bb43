#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::settings {

// One settings file on disk, read and written one value at a time with no cache: every
// read sees the file as it is now, every write reaches the disk before it returns.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Value of key in section, names matched without regard to case, surrounding blanks
    // trimmed. std::nullopt when the key, the section or the file is missing or unreadable.
    // Never throws.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Writes one value (existing key overwritten in place, new key at the end of its
    // section, new section at the end of the file), replacing the file atomically. Returns
    // false, replacing nothing, when the file or its folder is not writable.
    bool write(std::string_view section, std::string_view key, std::string_view value);

private:
    std::filesystem::path path_;
};

} // namespace vistrel::settings
