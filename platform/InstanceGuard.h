#pragma once

#include <QString>
#include <memory>

namespace vistrel::platform {

enum class InstanceLock
{
    Acquired,       // this process is the only instance
    AlreadyRunning, // another live process holds the lock
    Unavailable     // the lock could not be made; go on without it
};

// A per-user lock that keeps a second copy of the program from running. The lock is held
// while the guard lives and is dropped by the system when the process dies, however it dies.
class InstanceGuard
{
public:
    virtual ~InstanceGuard() = default;

    // Tries once, without waiting, to take the lock of that name.
    virtual InstanceLock acquire(const QString& name) = 0;
};

// The backend chosen at build time.
std::unique_ptr<InstanceGuard> createInstanceGuard();

} // namespace vistrel::platform
