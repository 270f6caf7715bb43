/*
 * Logs each key as a press entry and then a release entry, sending nothing.
 */
#include "platform/fake/FakeKeyInjector.h"

namespace vistrel::platform::fake {

void FakeKeyInjector::pressKey(std::uint8_t virtualKey)
{
    const QString key = keyName(virtualKey);
    record(QStringLiteral("press ") + key);
    record(QStringLiteral("release ") + key);
}

} // namespace vistrel::platform::fake
