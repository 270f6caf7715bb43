#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::settings {

class IniText;

// One settings file on disk, with no cache: every read sees the file as it is now, every
// write reaches the disk before it returns.
class IniFile
{
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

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

    // The whole file at once, for a pass that reads many values: empty when it is missing or
    // unreadable. Never throws.
    IniText load() const;

    // Writes the values in their order, as write() would one by one, with one replacement of
    // the file: all of them or, on failure, none.
    bool write(std::string_view section, const Values& values);

    class Hold;

private:
    std::filesystem::path path_;
};

// While a hold lives, the writes to its file are checked as ever (a read-only file still
// fails at once) but kept in memory, and reach the disk together, in one replacement, at
// commit(): a pass that stores many sections rewrites a big file once. Reads of the file see
// what is held. One hold at a time, on the thread that writes the settings.
class IniFile::Hold
{
public:
    explicit Hold(std::filesystem::path path);
    // Commits what is still held; a failure there goes unsaid.
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Replaces the file with what was written since the hold began or was last committed.
    // True when that reached the disk, or nothing needed to.
    bool commit();

private:
    friend class IniFile;

    // The held file as it is to be, for writes to `target`; nothing when they cannot be held.
    IniText* textFor(const std::filesystem::path& target);

    std::filesystem::path path_;
    std::filesystem::path target_;
    std::unique_ptr<IniText> text_; // read at the first write
    std::optional<std::string> before_;
    bool pending_ = false;
};

} // namespace vistrel::settings
