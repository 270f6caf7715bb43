#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // The first section of that name, header included, up to the next section: lookups in it
    // answer as in the whole text, at the cost of that section alone. Empty when missing.
    IniText section(std::string_view name) const;

    // Sets the values in their order, as set() would one by one, with the rest of the text
    // passed over once: a big file costs one scan, not one per value. Returns false, changing
    // nothing, if one of them cannot be written.
    bool setAll(std::string_view section,
                const std::vector<std::pair<std::string, std::string>>& values);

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
    // One past the last byte of the section that header opens: the next header or the end.
    std::size_t sectionEnd(const Line& header) const;

    std::string text_;
    // Line end of the whole file, for a section taken out of it.
    std::string eol_;
};

} // namespace vistrel::settings
