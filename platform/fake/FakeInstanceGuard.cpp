/*
 * Logs the lock name and returns the preset answer, locking nothing.
 */
#include "platform/fake/FakeInstanceGuard.h"

namespace vistrel::platform::fake {

InstanceLock FakeInstanceGuard::acquire(const QString& name)
{
    record(QStringLiteral("acquire ") + name);
    return answer_;
}

} // namespace vistrel::platform::fake
