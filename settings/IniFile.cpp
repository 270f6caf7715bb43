/*
 * Reads and writes one settings file through IniText, going back to the disk for each call unless
 * a Hold is active for the same path. The first write under a Hold loads the text into memory;
 * later reads and writes of that path use it, and commit() puts it on disk in one replacement.
 * Failures, exceptions included, come back as an empty result from a read and as false from a
 * write.
 */
#include "settings/IniFile.h"

#include "settings/AtomicFile.h"
#include "settings/IniText.h"

#include <optional>
#include <string>
#include <utility>

namespace vistrel::settings {

namespace {

// The active Hold, not owned: its constructor registers it and its destructor clears it. Nothing
// locks this pointer, so holds and writes belong on one thread.
IniFile::Hold* holding = nullptr;

// What a file held before a write: nothing when it is absent. Empty when it is there but
// cannot be read: writing over it would lose what it holds.
std::optional<std::optional<std::string>> readBefore(const std::filesystem::path& target)
{
    std::error_code ec;
    if (!std::filesystem::exists(target, ec)) {
        // The outer optional is filled and the inner one empty: writing may go ahead, and there
        // was no file.
        return std::optional<std::string>();
    }
    std::optional<std::string> text = readWholeFile(target);
    if (!text) {
        return std::nullopt;
    }
    return text;
}

// A text the file already holds is not written again.
bool replaceUnlessHeld(const std::filesystem::path& target, const std::string& text,
                       const std::optional<std::string>& before)
{
    // An absent file has no earlier text to compare with, so it is created even when the new text
    // is empty.
    return (before && text == *before) || replaceFile(target, text);
}

} // namespace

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
        if (holding != nullptr && holding->path_ == path_ && holding->text_) {
            return *holding->text_;
        }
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
        if (holding != nullptr && holding->path_ == path_) {
            // A null result falls through to the direct write below.
            if (IniText* held = holding->textFor(target)) {
                if (!held->setAll(section, values)) {
                    return false;
                }
                holding->pending_ = true;
                return true;
            }
        }
        const auto before = readBefore(target);
        if (!before) {
            return false;
        }
        IniText text(before->value_or(std::string()));
        return text.setAll(section, values) && replaceUnlessHeld(target, text.text(), *before);
    } catch (...) {
        return false;
    }
}

IniFile::Hold::Hold(std::filesystem::path path) : path_(std::move(path))
{
    // A second Hold made while one lives stays inactive: textFor() gives it nothing, so its
    // commit() has nothing to do.
    if (holding == nullptr) {
        holding = this;
    }
}

IniFile::Hold::~Hold()
{
    try {
        commit();
    } catch (...) {
        // Nobody is left to tell: the owner commits first where a failure must be said.
    }
    if (holding == this) {
        holding = nullptr;
    }
}

IniText* IniFile::Hold::textFor(const std::filesystem::path& target)
{
    if (holding != this) {
        return nullptr;
    }
    if (text_) {
        // A link turned elsewhere meanwhile: that write goes its own way.
        return target == target_ ? text_.get() : nullptr;
    }
    auto before = readBefore(target);
    if (!before) {
        return nullptr;
    }
    target_ = target;
    text_ = std::make_unique<IniText>(before->value_or(std::string()));
    before_ = std::move(*before);
    return text_.get();
}

bool IniFile::Hold::commit()
{
    if (!pending_) {
        return true;
    }
    // Cleared before the attempt, so the destructor does not repeat a failed commit. The held text
    // stays, and the next successful write marks it pending again.
    pending_ = false;
    if (!replaceUnlessHeld(target_, text_->text(), before_)) {
        return false;
    }
    before_ = text_->text();
    return true;
}

} // namespace vistrel::settings
