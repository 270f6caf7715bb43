#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a joystick's identity is read: whether it is there, whether it is the head
// tracker, whether the search stops at it, and the name shown for it.
namespace vistrel::core {

inline constexpr std::uint16_t kVistrelMid = 0x0965;
// The search also stops at this product ID, whoever made the device.
inline constexpr std::uint16_t kSearchPid = 0x0001;
inline constexpr std::size_t kPnameSize = 32;

// Connected test: a query of an empty ID leaves both identifiers zero.
constexpr bool isConnected(std::uint16_t mid, std::uint16_t pid)
{
    return mid != 0 || pid != 0;
}

// Naming test: only the manufacturer ID names the device.
constexpr bool isVistrel(std::uint16_t mid)
{
    return mid == kVistrelMid;
}

// Search test.
constexpr bool matchesSearch(std::uint16_t mid, std::uint16_t pid)
{
    return mid == kVistrelMid || pid == kSearchPid;
}

// Upper-case hexadecimal, zero-padded to at least `minDigits`: hexText(0x965, 4) == "0965".
std::string hexText(std::uint32_t value, int minDigits);

// An identifier as its label shows it: four hex digits.
inline std::string idText(std::uint16_t id)
{
    return hexText(id, 4);
}

// The shown name: "Vistrel ver X.Y" from the first two hex digits of the product ID
// for the device's manufacturer, otherwise the name field up to its first NUL (at most
// 32 bytes; pass the whole field).
std::string deviceName(std::uint16_t mid, std::uint16_t pid, std::string_view pname);

} // namespace vistrel::core
