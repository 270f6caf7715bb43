#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vistrel::core {

// Z-control mode; the values are the item indices of the mode radio group.
enum class ZMode : int
{
    Three = 0,
    Thirteen = 1,
    Off = 2,
};

// Item captions of the mode radio group, by index.
inline constexpr std::array<std::string_view, 3> kZModeCaptions{"3", "13", "Off"};

// Mode of a radio-group item index: anything but "3" and "13" (also -1, no item) means off.
constexpr ZMode zModeFromIndex(int itemIndex)
{
    switch (itemIndex) {
    case 0:
        return ZMode::Three;
    case 1:
        return ZMode::Thirteen;
    default:
        return ZMode::Off;
    }
}

// The numeric Tweak fields, in the order of the settings file's list.
enum class TweakField : std::size_t
{
    seID,
    sbZmax,
    sbZmin,
    seXZk,
    seYZk,
    sbZoffset,
    sbRadius,
    sbHisteresis,
    seSmooth,
    sbDZtime,
};

// One spin edit: its control name, range, step of its buttons, default and how many characters can
// be typed into it (0: no limit).
struct SpinField
{
    std::string_view name;
    int min;
    int max;
    int step;
    int defaultValue;
    int typedLength;
};

// The one table of the Tweak fields, indexed by TweakField.
inline constexpr std::array<SpinField, 10> kTweakFields{{
    {"seID", 0, 15, 1, 0, 2},
    {"sbZmax", 200, 65500, 100, 65500, 0},
    {"sbZmin", 100, 65000, 100, 100, 0},
    {"seXZk", 0, 500, 1, 100, 0},
    {"seYZk", 0, 500, 1, 100, 0},
    // Room for "-100": the whole range can be typed.
    {"sbZoffset", -100, 100, 1, -25, 4},
    {"sbRadius", 0, 141, 1, 141, 3},
    {"sbHisteresis", 0, 100, 1, 15, 0},
    {"seSmooth", 1, 64, 1, 1, 2},
    // The hint says 10...100, but the field takes up to 200.
    {"sbDZtime", 10, 200, 1, 10, 0},
}};

constexpr const SpinField& spinField(TweakField field)
{
    return kTweakFields[static_cast<std::size_t>(field)];
}

// Limits a value to the field's range, as a value set by the program is.
constexpr long long clampToField(TweakField field, long long value)
{
    const SpinField& f = spinField(field);
    return value < f.min ? f.min : (value > f.max ? f.max : value);
}

// The correction Zmax's change handler makes: not above Zmin becomes Zmin + 100, limited to
// the field's range; none when it is above.
constexpr std::optional<long long> zmaxCorrection(long long zMax, long long zMin)
{
    if (zMax > zMin) {
        return std::nullopt;
    }
    return clampToField(TweakField::sbZmax, zMin + 100);
}

// The correction Zmin's change handler makes: not below Zmax becomes Zmax - 100, limited to
// the field's range; none when it is below.
constexpr std::optional<long long> zminCorrection(long long zMin, long long zMax)
{
    if (zMin < zMax) {
        return std::nullopt;
    }
    return clampToField(TweakField::sbZmin, zMax - 100);
}

// Zmax and Zmin after their handlers' interlock.
constexpr long long interlockedZmax(long long zMax, long long zMin)
{
    return zmaxCorrection(zMax, zMin).value_or(zMax);
}

constexpr long long interlockedZmin(long long zMin, long long zMax)
{
    return zminCorrection(zMin, zMax).value_or(zMin);
}

inline constexpr int kDefaultZModeIndex = 1; // "13"
inline constexpr bool kDefaultShowZSign = true;
inline constexpr int kDefaultHotKey = 118; // F7 without modifiers
// Of a hotkey value, what a hotkey field keeps: the key code and the Shift, Ctrl and Alt bits.
inline constexpr int kHotKeyKeyBits = 0x00FF;
inline constexpr int kHotKeyModifierBits = 0x2000 | 0x4000 | 0x8000;

// The values of the Tweak window's controls, named by the controls, holding their defaults.
struct TweakSettings
{
    int seID = spinField(TweakField::seID).defaultValue;
    int sbZmax = spinField(TweakField::sbZmax).defaultValue;
    int sbZmin = spinField(TweakField::sbZmin).defaultValue;
    int seXZk = spinField(TweakField::seXZk).defaultValue;
    int seYZk = spinField(TweakField::seYZk).defaultValue;
    int sbZoffset = spinField(TweakField::sbZoffset).defaultValue;
    int sbRadius = spinField(TweakField::sbRadius).defaultValue;
    int sbHisteresis = spinField(TweakField::sbHisteresis).defaultValue;
    int seSmooth = spinField(TweakField::seSmooth).defaultValue;
    int sbDZtime = spinField(TweakField::sbDZtime).defaultValue;
    int rgZtype = kDefaultZModeIndex; // item index, -1 when no item is selected
    bool cbShow = kDefaultShowZSign;
    int HotKey = kDefaultHotKey; // key code in the low 8 bits, +8192 Shift, +16384 Ctrl, +32768 Alt

    // The numeric field by its table entry.
    int& spin(TweakField field) { return this->*kSpinMembers[static_cast<std::size_t>(field)]; }
    int spin(TweakField field) const
    {
        return this->*kSpinMembers[static_cast<std::size_t>(field)];
    }

    bool operator==(const TweakSettings&) const = default;

private:
    static constexpr std::array<int TweakSettings::*, 10> kSpinMembers{
        &TweakSettings::seID,     &TweakSettings::sbZmax,       &TweakSettings::sbZmin,
        &TweakSettings::seXZk,    &TweakSettings::seYZk,        &TweakSettings::sbZoffset,
        &TweakSettings::sbRadius, &TweakSettings::sbHisteresis, &TweakSettings::seSmooth,
        &TweakSettings::sbDZtime,
    };
};

} // namespace vistrel::core
