/*
 * Stands in for a command channel without a socket: listen() logs the name and returns the preset
 * result, ask() calls the stored handler directly.
 */
#include "platform/fake/FakeCommandChannel.h"

namespace vistrel::platform::fake {

bool FakeCommandChannel::listen(const QString& name)
{
    record(QStringLiteral("listen ") + name);
    return listens_;
}

std::optional<QString> FakeCommandChannel::ask(const QString& request) const
{
    if (!handler_) {
        return std::nullopt;
    }
    return handler_(request);
}

} // namespace vistrel::platform::fake
