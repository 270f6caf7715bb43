#include "core/TweakSettings.h"
#include "fuzz/Check.h"
#include "fuzz/Targets.h"
#include "settings/IniFuzz.h"
#include "settings/IniText.h"
#include "settings/TweakSection.h"
#include "settings/ValueText.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::fuzz {

namespace {

using settings::IniText;

struct Name
{
    std::string section;
    std::string key;
};

using Values = std::vector<std::optional<std::string>>;

constexpr std::size_t kMaxNames = 16;
constexpr auto npos = std::string_view::npos;

std::string_view trimBlanks(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// ASCII only: that is how the reader matches names.
std::string withCase(std::string_view s, bool upper)
{
    std::string out(s);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool sameSlot(const Name& a, const Name& b)
{
    return withCase(trimBlanks(a.section), false) == withCase(trimBlanks(b.section), false) &&
           withCase(trimBlanks(a.key), false) == withCase(trimBlanks(b.key), false);
}

// Names as the text spells them, blanks and case included, so that lookups and the write
// reach the sections and keys that exist, besides two the program uses.
std::vector<Name> namesIn(std::string_view text)
{
    std::vector<Name> names = {{"TfmTurning", "sbZmax_Value"}, {"TfmMain", "NormPos"}};
    std::string_view section;
    while (!text.empty() && names.size() < kMaxNames) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == npos ? std::string_view() : text.substr(nl + 1);
        if (const std::size_t open = line.find('['); open != npos) {
            section = line.substr(open + 1);
            section = section.substr(0, section.find(']'));
        } else if (const std::size_t eq = line.find('='); eq != npos) {
            names.push_back({std::string(section), std::string(line.substr(0, eq))});
        }
    }
    return names;
}

// The value text forms on whatever a file may hold.
void checkValueText(std::string_view text)
{
    for (const core::SpinField& field : core::kTweakFields) {
        const auto n = settings::parseNumber(text, field.min, field.max);
        require(!n || (*n >= field.min && *n <= field.max),
                "a number read stays within its field's range");
    }
    if (const auto n = settings::parseNumber(text, INT_MIN, INT_MAX)) {
        require(settings::parseNumber(settings::formatNumber(*n), INT_MIN, INT_MAX) == n,
                "the text of a number reads back as the same number");
    }
    if (const auto n = settings::parseInteger(text)) {
        require(settings::parseInteger(std::to_string(*n)) == n,
                "the decimal text of an integer reads back as the same integer");
    }
    settings::parseBoolean(text);
}

std::optional<std::string> checkedLookup(const IniText& text, const Name& name)
{
    auto value = text.value(name.section, name.key);
    require(text.value(withCase(name.section, true), withCase(name.key, false)) == value,
            "names match without regard to case");
    if (value) {
        require(trimBlanks(*value) == *value, "a value read has no surrounding blanks");
        checkValueText(*value);
    }
    return value;
}

// Whether after differs from before in one place, where before held no line break: one
// line's content replaced, or lines added.
bool changesOneLine(std::string_view before, std::string_view after)
{
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return before.substr(head, before.size() - head - tail).find('\n') == npos;
}

void checkWrite(const std::string& before, const std::vector<Name>& names, const Values& values,
                std::size_t pick, std::string_view value)
{
    const Name& target = names[pick];
    IniText text(before);
    if (!text.set(target.section, target.key, value)) {
        require(text.text() == before, "a refused write changes nothing");
        return;
    }
    const std::string after = text.text();
    require(text.value(target.section, target.key) == std::string(trimBlanks(value)),
            "a written value reads back");
    for (std::size_t i = 0; i < names.size(); ++i) {
        require(sameSlot(names[i], target) ||
                    text.value(names[i].section, names[i].key) == values[i],
                "a write leaves the other values as they were");
    }
    require(changesOneLine(before, after), "a write changes one line or adds lines");
    require(text.set(target.section, target.key, value) && text.text() == after,
            "writing the same value again changes nothing");
}

// A piece of the input, so that blanks, line breaks and the format's own characters turn up
// in the value written.
std::string_view valueFrom(std::string_view bytes)
{
    const std::size_t at = bytes.size() / 3;
    return bytes.empty() ? std::string_view("v") : bytes.substr(at, 8);
}

// Whatever the file holds, the Tweak values read from it are ones the window's controls hold,
// and written back they read the same.
void checkTweakSection(const IniText& text)
{
    const core::TweakSettings s = settings::readTweakSection(text);
    for (std::size_t i = 0; i < core::kTweakFields.size(); ++i) {
        const core::SpinField& field = core::kTweakFields[i];
        const int value = s.spin(static_cast<core::TweakField>(i));
        require(value >= field.min && value <= field.max, "a Tweak value stays in its range");
    }
    require(s.sbZmin < s.sbZmax, "Zmin stays below Zmax");
    require(s.rgZtype >= -1 && s.rgZtype <= 2, "the mode is an item of the group or none");
    require((s.HotKey & ~(core::kHotKeyKeyBits | core::kHotKeyModifierBits)) == 0,
            "the hotkey holds a key code and modifier bits only");
    IniText written;
    require(written.setAll(settings::kTweakSection, settings::tweakSectionTexts(s)) &&
                settings::readTweakSection(written) == s,
            "the Tweak values written read back the same");
}

} // namespace

int fuzzIni(const std::uint8_t* data, std::size_t size)
{
    // The settings library's own check: one write against a few fixed names.
    settings::fuzzIniBytes(data, size);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<Name> names = namesIn(bytes);
    const IniText text(bytes);
    Values values;
    for (const Name& name : names) {
        values.push_back(checkedLookup(text, name));
    }
    checkValueText(std::string_view(bytes).substr(0, bytes.find('\n')));
    checkWrite(bytes, names, values, size % names.size(), valueFrom(bytes));
    checkTweakSection(text);
    return 0;
}

} // namespace vistrel::fuzz
