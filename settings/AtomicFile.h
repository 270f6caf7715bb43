#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::settings {

// Whole-file reads and crash-safe whole-file replacement.

// The file's bytes; std::nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Why a file cannot be replaced, or Ok. A file or folder whose permission bits allow no
// writing counts as read-only even for a user who could override them (root): nobody's
// read-only settings file is replaced behind their back.
enum class ReplaceCheck
{
    Ok,
    ReadOnlyFile,
    ReadOnlyFolder,
    NotAFile,
    Unreadable
};
ReplaceCheck checkReplaceable(const std::filesystem::path& path);

// Writes content to a new file beside path, flushes it to disk, renames it over path and
// flushes the folder, so that path holds either its old or its new bytes at every instant.
// An existing file keeps its permissions (and owner, where allowed). Returns false, with
// path untouched, on any failure.
bool replaceFile(const std::filesystem::path& path, std::string_view content);

// The file that writes to path really change: symbolic links followed, but only links of
// this user's own or root's; std::nullopt for a link that someone else made.
std::optional<std::filesystem::path> resolveTarget(const std::filesystem::path& path);

} // namespace vistrel::settings
