#pragma once

#include "core/TweakSettings.h"
#include "settings/IniFile.h"

#include <string>
#include <string_view>

namespace vistrel::settings {

class IniText;

// The Tweak window's section of the settings file, read and written by the window and by the
// trace tools alike, so that a file means the same to both.
inline constexpr std::string_view kTweakSection = "TfmTurning";

// Key of a numeric field's value: "sbZmax_Value".
std::string tweakValueKey(core::TweakField field);

// The Tweak values the section of `ini` (a whole file, or the section alone) gives over
// `current`, the values in force (the defaults where none are), read the way the window
// applies its stored values:
// - in the stored order: the ten numbers ("seID_Value" ... "sbDZtime_Value"), "cbShow_Checked",
//   "rgZtype_ItemIndex", "HotKey_HotKey"; a missing key leaves its value as it is;
// - a number is limited to its field's range, then rounded, halves to even; a text that is no
//   number leaves the value as it is;
// - a Zmax or Zmin that changes meets its handler's interlock against the other's value at that
//   moment: Zmax is applied before Zmin, so both come out as if typed in that order;
// - "True"/"False" in any case ticks or clears cbShow; any other text leaves it;
// - the mode and the hotkey are integers (decimal, or hexadecimal after "$" or "0x"); anything
//   else, an empty text or one beyond int included, gives 0; the mode is then limited to -1..2
//   and of the hotkey only the key code and the modifier bits are kept;
// - a section stored with a FormVersion below the program's gives `current` unchanged.
// current must hold Zmin below Zmax, as the window's fields always do.
core::TweakSettings readTweakSection(const IniText& ini, const core::TweakSettings& current = {});

// The section's control values as the window writes them, in the stored order, each in its
// text form ("65500", "-25", "True", "1", "118").
IniFile::Values tweakSectionTexts(const core::TweakSettings& values);

} // namespace vistrel::settings
