#pragma once

#include <string_view>

namespace vistrel::settings {

class IniText;

// Every window of the program stores version 0 under "FormVersion" in its section.
inline constexpr int kFormVersion = 0;

// Whether a section's stored placement and values apply: its "FormVersion" (missing, or not an
// integer of int's size: 0) is not below the program's.
bool formVersionApplies(const IniText& ini, std::string_view section);

} // namespace vistrel::settings
