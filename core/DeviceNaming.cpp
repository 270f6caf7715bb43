/*
 * Turns a joystick's numeric identifiers and raw name field into the text shown for it, with
 * hexText supplying the digits of the version.
 */
#include "core/DeviceNaming.h"

#include <algorithm>

namespace vistrel::core {

std::string hexText(std::uint32_t value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so 0 gives "0" rather than an empty text.
    do {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < minDigits) {
        text.insert(0, static_cast<std::size_t>(minDigits) - text.size(), '0');
    }
    return text;
}

std::string deviceName(std::uint16_t mid, std::uint16_t pid, std::string_view pname)
{
    if (isVistrel(mid)) {
        // 0x0054 -> "54" -> 5.4; 0x0123 -> "123" -> 1.2: only the first two digits count.
        const std::string digits = hexText(pid, 2);
        // The padding to two digits keeps digits[1] valid: 0x0005 gives "05", shown as 0.5.
        return std::string("Vistrel ver ") + digits[0] + '.' + digits[1];
    }
    // With no NUL among the bytes kept, find returns npos and the whole cut field is the name.
    pname = pname.substr(0, std::min(pname.size(), kPnameSize));
    return std::string(pname.substr(0, pname.find('\0')));
}

} // namespace vistrel::core
