/*
 * Drives IniText with arbitrary bytes: it records what a handful of names read as, sets one of
 * them, and reads them all again. The written name must give the new value and the others must
 * give what they gave before; a mismatch aborts the process, which is how a fuzzing driver notices
 * it.
 */
#include "settings/IniFuzz.h"

#include "settings/IniText.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::settings {

namespace {

using Name = std::pair<std::string, std::string>;

std::vector<Name> namesFor(std::string_view bytes)
{
    std::vector<Name> names = {{"TfmMain", "NormPos"},
                               {"TfmTurning", "sbZmax_Value"},
                               {"tfmturning", "SBZMAX_VALUE"},
                               {"TfmRX_F11F12", "ActiveControl"}};
    // Names taken from the input reach sections and keys the fixed ones never would.
    const std::string_view section = bytes.substr(0, 6);
    const std::string_view key = bytes.size() > 6 ? bytes.substr(6, 6) : std::string_view("k");
    names.emplace_back(std::string(section), std::string(key));
    return names;
}

// Matches names as IniText does, blanks trimmed and ASCII case ignored, but with code of its own,
// so the check does not lean on the code under test.
std::string folded(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    return folded(a) == folded(b);
}

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

} // namespace

int fuzzIniBytes(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto names = namesFor(bytes);

    IniText text(bytes);
    std::vector<std::optional<std::string>> before;
    before.reserve(names.size());
    for (const auto& [section, key] : names) {
        before.push_back(text.value(section, key));
    }

    // The input's size picks the name: 7 bytes give 7 % 5 = 2, so "tfmturning" is written with
    // "v7", and the entry spelled "TfmTurning" must then read "v7" too.
    const auto& [section, key] = names[size % names.size()];
    const std::string written = "v" + std::to_string(size);
    // A refused name, such as an empty key or a section holding "]", ends the run normally.
    if (!text.set(section, key, written)) {
        return 0;
    }
    check(text.value(section, key) == written);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool sameSlot = sameName(names[i].first, section) && sameName(names[i].second, key);
        check(text.value(names[i].first, names[i].second) == (sameSlot ? written : before[i]));
    }
    return 0;
}

} // namespace vistrel::settings
