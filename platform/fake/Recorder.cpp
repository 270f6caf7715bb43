/*
 * Gives log entries a readable key name from the virtual-key table.
 */
#include "platform/fake/Recorder.h"

#include "platform/VirtualKeys.h"

namespace vistrel::platform::fake {

QString keyName(std::uint8_t virtualKey)
{
    const std::string_view name = virtualKeyName(virtualKey);
    if (name.empty()) {
        // Two digits, padded with zero: code 0x07 gives "0x07".
        return QStringLiteral("0x%1").arg(virtualKey, 2, 16, QLatin1Char('0'));
    }
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace vistrel::platform::fake
