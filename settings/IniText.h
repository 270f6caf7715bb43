#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::settings {

// The text of an INI file held in memory. Lookups follow the classic profile-file rules:
// section and key names match without regard to (ASCII) case, the first matching section
// and key win, names and values carry no surrounding blanks. A change touches only the
// line concerned, or adds lines; every other byte of the text stays as it was.
class IniText
{
public:
    explicit IniText(std::string text = {});

    const std::string& text() const { return text_; }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Overwrites an existing key in place, adds a new key after the last non-blank line of
    // its section, or a new section at the end. Returns false, changing nothing, for names
    // or values that cannot be written as one line of their kind.
    bool set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line
    {
        std::size_t begin = 0; // first byte
        std::size_t end = 0;   // one past the content, before any "\r\n" or "\n"
        std::size_t next = 0;  // first byte of the following line
    };
    struct KeyLine
    {
        Line line;
        std::string_view value;
    };

    std::optional<Line> lineAt(std::size_t pos) const;
    std::optional<Line> findSection(std::string_view section) const;
    std::optional<KeyLine> findKey(const Line& header, std::string_view key) const;
    std::size_t endOfSection(const Line& header) const;
    std::string_view eol() const;

    std::string text_;
};

} // namespace vistrel::settings
