/*
 * Turns the stored texts of one section into Tweak settings and back. Reading starts from a copy
 * of the current settings and replaces a value only when its key gives a usable one, so a partial
 * section is a valid input. The numeric fields come first, each change passing through the
 * interlock while the loop runs, then the check box, the mode and the hotkey. Writing builds the
 * same keys in the same order.
 */
#include "settings/TweakSection.h"

#include "settings/FormVersion.h"
#include "settings/IniText.h"
#include "settings/ValueText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vistrel::settings {

namespace {

using core::TweakField;

constexpr std::string_view kShowKey = "cbShow_Checked";
constexpr std::string_view kModeKey = "rgZtype_ItemIndex";
constexpr std::string_view kHotKeyKey = "HotKey_HotKey";

// An integer control value holds an int: a text that is not one gives 0.
int integerValue(std::string_view text)
{
    // The range is checked before the cast: "3000000000" parses as a long long but gives 0 here,
    // not a wrapped int.
    const auto value = parseInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(*value);
}

} // namespace

std::string tweakValueKey(TweakField field)
{
    return std::string(core::spinField(field).name) + "_Value";
}

core::TweakSettings readTweakSection(const IniText& ini, const core::TweakSettings& current)
{
    core::TweakSettings s = current;
    if (!formVersionApplies(ini, kTweakSection)) {
        return s;
    }
    // The index doubles as the TweakField value, so kTweakFields and the enum must keep the same
    // order.
    for (std::size_t i = 0; i < core::kTweakFields.size(); ++i) {
        const auto field = static_cast<TweakField>(i);
        const core::SpinField& spin = core::kTweakFields[i];
        const auto text = ini.value(kTweakSection, tweakValueKey(field));
        const auto value = text ? parseNumber(*text, spin.min, spin.max) : std::nullopt;
        // Only a change runs a field's handler, and with it the interlock.
        if (!value || *value == s.spin(field)) {
            continue;
        }
        s.spin(field) = *value;
        // The interlock sees the other limit as it stands now: for sbZmax that is still the
        // current sbZmin, not the one stored in the section.
        if (field == TweakField::sbZmax) {
            s.sbZmax = static_cast<int>(core::interlockedZmax(s.sbZmax, s.sbZmin));
        } else if (field == TweakField::sbZmin) {
            s.sbZmin = static_cast<int>(core::interlockedZmin(s.sbZmin, s.sbZmax));
        }
    }
    if (const auto text = ini.value(kTweakSection, kShowKey)) {
        s.cbShow = parseBoolean(*text).value_or(s.cbShow);
    }
    if (const auto text = ini.value(kTweakSection, kModeKey)) {
        const int lastItem = static_cast<int>(core::kZModeCaptions.size()) - 1;
        // With three modes "7" gives 2 and "-4" gives -1, while "abc" has already become 0.
        s.rgZtype = std::clamp(integerValue(*text), -1, lastItem);
    }
    if (const auto text = ini.value(kTweakSection, kHotKeyKey)) {
        // The field holds 16 bits.
        const auto bits = static_cast<std::uint16_t>(integerValue(*text));
        // The cast has dropped everything above 16 bits, so a stored 65654 arrives here as 118.
        s.HotKey = bits & (core::kHotKeyKeyBits | core::kHotKeyModifierBits);
    }
    return s;
}

IniFile::Values tweakSectionTexts(const core::TweakSettings& values)
{
    IniFile::Values texts;
    for (std::size_t i = 0; i < core::kTweakFields.size(); ++i) {
        const auto field = static_cast<TweakField>(i);
        texts.emplace_back(tweakValueKey(field), formatNumber(values.spin(field)));
    }
    texts.emplace_back(kShowKey, formatBoolean(values.cbShow));
    texts.emplace_back(kModeKey, std::to_string(values.rgZtype));
    texts.emplace_back(kHotKeyKey, std::to_string(values.HotKey));
    return texts;
}

} // namespace vistrel::settings
