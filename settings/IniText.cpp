/*
 * Keeps a settings file as one string and edits it in place, so comments, blank lines and unknown
 * lines survive a write. Nothing is indexed: lineAt() walks the text, parse() classifies each
 * line, and every lookup scans from the start. set() splices one line into the string, while
 * setAll() works on a copy of the section and puts it back only when all values were accepted.
 * Offsets and views taken from the text hold only until it next changes.
 */
#include "settings/IniText.h"

#include <utility>

namespace vistrel::settings {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Folds ASCII letters only, whatever the locale; bytes of other characters must match exactly.
char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

enum class Kind
{
    Other,
    Section,
    Key
};

struct Parsed
{
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

// Classifies one line without its line break; the returned views point into content. Blank lines,
// ";" comments and lines with no "=" or no name before it are Other, which lookups pass over.
Parsed parse(std::string_view content)
{
    const std::string_view s = trim(content);
    if (s.empty() || s.front() == ';') {
        return {};
    }
    if (s.front() == '[') {
        const std::string_view inner = s.substr(1);
        // Text after "]" is ignored, and without a "]" the rest of the line is the name: "[
        // TfmMain ] x" and "[TfmMain" both give "TfmMain".
        return {Kind::Section, trim(inner.substr(0, inner.find(']'))), {}};
    }
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
    const std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
        return {};
    }
    const std::string_view name = trim(s.substr(0, eq));
    if (name.empty()) {
        return {};
    }
    return {Kind::Key, name, trim(s.substr(eq + 1))};
}

// Some editors start a UTF-8 file with a byte-order mark: not part of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t bodyStart(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

bool hasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

bool validSection(std::string_view s)
{
    return !s.empty() && !hasAny(s, "\r\n]");
}

bool validKey(std::string_view k)
{
    // Each refused form would read back as something else: a leading "[" as a header, a leading
    // ";" as a comment, and an "=" would cut the key short.
    return !k.empty() && k.front() != '[' && k.front() != ';' && !hasAny(k, "\r\n=");
}

bool validValue(std::string_view v)
{
    return !hasAny(v, "\r\n");
}

// What ends the line before pos so that lines added there start on their own: nothing after
// "\n"; after a last line that ends in a lone "\r", only "\n", or the "\r" would become part
// of that line's value.
std::string_view breakBefore(std::string_view text, std::size_t pos, std::string_view nl)
{
    if (pos <= bodyStart(text) || text[pos - 1] == '\n') {
        return {};
    }
    return text[pos - 1] == '\r' ? "\n" : nl;
}

} // namespace

IniText::IniText(std::string text) : text_(std::move(text)) {}

// pos must be 0 or the next of an earlier line. In "a=1\r\nb=2" the first line has begin 0, end 3
// and next 5; the second has begin 5 and both end and next 8, where the walk stops.
std::optional<IniText::Line> IniText::lineAt(std::size_t pos) const
{
    if (pos >= text_.size()) {
        return std::nullopt;
    }
    Line line;
    line.begin = pos == 0 ? bodyStart(text_) : pos;
    const std::size_t nl = text_.find('\n', pos);
    line.next = (nl == std::string::npos) ? text_.size() : nl + 1;
    line.end = (nl == std::string::npos) ? text_.size() : nl;
    if (line.end > line.begin && text_[line.end - 1] == '\r') {
        --line.end;
    }
    return line;
}

// The first header with the name wins; a later section of the same name is not looked at.
std::optional<IniText::Line> IniText::findSection(std::string_view section) const
{
    const std::string_view text(text_);
    for (auto line = lineAt(0); line; line = lineAt(line->next)) {
        const Parsed p = parse(text.substr(line->begin, line->end - line->begin));
        if (p.kind == Kind::Section && sameName(p.name, section)) {
            return line;
        }
    }
    return std::nullopt;
}

// Stops at the next header, and the first of several equal keys wins. The value in the result is a
// view into text_, so use it before changing the text.
std::optional<IniText::KeyLine> IniText::findKey(const Line& header, std::string_view key) const
{
    const std::string_view text(text_);
    for (auto line = lineAt(header.next); line; line = lineAt(line->next)) {
        const Parsed p = parse(text.substr(line->begin, line->end - line->begin));
        if (p.kind == Kind::Section) {
            break;
        }
        if (p.kind == Kind::Key && sameName(p.name, key)) {
            return KeyLine{*line, p.value};
        }
    }
    return std::nullopt;
}

// Where a new key goes: after the last line that is not blank, so blank lines separating sections
// stay below it. In "[A]\nx=1\n\n[B]\n" that is offset 8, not 9 where "[B]" begins.
std::size_t IniText::endOfSection(const Line& header) const
{
    const std::string_view text(text_);
    std::size_t insertAt = header.next;
    for (auto line = lineAt(header.next); line; line = lineAt(line->next)) {
        const std::string_view content = text.substr(line->begin, line->end - line->begin);
        if (parse(content).kind == Kind::Section) {
            break;
        }
        if (!trim(content).empty()) {
            insertAt = line->next;
        }
    }
    return insertAt;
}

std::size_t IniText::sectionEnd(const Line& header) const
{
    const std::string_view text(text_);
    for (auto line = lineAt(header.next); line; line = lineAt(line->next)) {
        if (parse(text.substr(line->begin, line->end - line->begin)).kind == Kind::Section) {
            return line->begin;
        }
    }
    return text_.size();
}

// The first line break decides for the whole text. A preset eol_ comes first because a section cut
// out by setAll() may hold no line break to judge by.
std::string_view IniText::eol() const
{
    if (!eol_.empty()) {
        return eol_;
    }
    const std::size_t nl = text_.find('\n');
    if (nl != std::string::npos && nl > 0 && text_[nl - 1] == '\r') {
        return "\r\n";
    }
    return "\n";
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(trim(section));
    if (!header) {
        return std::nullopt;
    }
    const auto found = findKey(*header, trim(key));
    if (!found) {
        return std::nullopt;
    }
    return std::string(found->value);
}

// The copy keeps its header line, so lookups in it take the same section name as in the whole
// text.
IniText IniText::section(std::string_view name) const
{
    const auto header = findSection(trim(name));
    if (!header) {
        return IniText();
    }
    return IniText(text_.substr(header->begin, sectionEnd(*header) - header->begin));
}

bool IniText::setAll(std::string_view section,
                     const std::vector<std::pair<std::string, std::string>>& values)
{
    // The changes are made on the section alone and put back in one piece.
    const auto header = findSection(trim(section));
    // For a missing section the range is empty and lies at the end, so the replacement below
    // becomes an append.
    const std::size_t begin = header ? header->begin : text_.size();
    const std::size_t end = header ? sectionEnd(*header) : text_.size();
    IniText part(text_.substr(begin, end - begin));
    part.eol_ = std::string(eol());
    std::string before;
    if (!header) {
        // What a new section at the end needs in front of it, decided on the whole text.
        before = std::string(breakBefore(text_, text_.size(), part.eol_));
        // With the header already there, each set() finds the section and adds its key beneath it.
        part.text_ = "[" + std::string(trim(section)) + "]" + part.eol_;
    }
    for (const auto& [key, value] : values) {
        if (!part.set(section, key, value)) {
            // Only the copy has changed so far, so a refused value leaves text_ as it was, earlier
            // values included.
            return false;
        }
    }
    if (!header && values.empty()) {
        return true;
    }
    text_.replace(begin, end - begin, before + part.text_);
    return true;
}

bool IniText::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    value = trim(value);
    // Checked after trimming and before any change, so a refusal leaves the text untouched.
    if (!validSection(section) || !validKey(key) || !validValue(value)) {
        return false;
    }
    const std::string nl(eol());
    const auto header = findSection(section);
    if (!header) {
        std::string added(breakBefore(text_, text_.size(), nl));
        added.append("[").append(section).append("]").append(nl);
        added.append(key).append("=").append(value).append(nl);
        text_ += added;
        return true;
    }
    if (const auto found = findKey(*header, key)) {
        // Keep the key as the file spells it; only the value changes.
        const std::string_view content =
            std::string_view(text_).substr(found->line.begin, found->line.end - found->line.begin);
        // A copy, since content points into the text about to be replaced. Blanks before the key
        // and around "=" are not kept: "  Key = 1" set to 2 becomes "Key=2". The line break lies
        // outside the replaced range and stays.
        std::string line(parse(content).name);
        line.append("=").append(value);
        text_.replace(found->line.begin, found->line.end - found->line.begin, line);
        return true;
    }
    const std::size_t at = endOfSection(*header);
    // The last line may lack a line break: adding y=2 to "[A]\nx=1" first ends that line, giving
    // "[A]\nx=1\ny=2\n".
    std::string added(breakBefore(text_, at, nl));
    added.append(key).append("=").append(value).append(nl);
    text_.insert(at, added);
    return true;
}

} // namespace vistrel::settings
