/*
 * Gates a section's stored data by version: while kFormVersion is 0, a missing or unusable number
 * counts as 0 and passes, and a stored negative int is refused.
 */
#include "settings/FormVersion.h"

#include "settings/IniText.h"
#include "settings/ValueText.h"

#include <limits>

namespace vistrel::settings {

bool formVersionApplies(const IniText& ini, std::string_view section)
{
    const auto stored = parseInteger(ini.value(section, "FormVersion").value_or(""));
    const bool fitsInt = stored && *stored >= std::numeric_limits<int>::min() &&
                         *stored <= std::numeric_limits<int>::max();
    return (fitsInt ? *stored : 0) >= kFormVersion;
}

} // namespace vistrel::settings
