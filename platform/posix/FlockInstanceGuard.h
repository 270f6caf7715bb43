#pragma once

#include "platform/InstanceGuard.h"

#include <string>

namespace vistrel::platform::posix {

// An exclusive flock on a file named after the lock in a directory only the user can write
// (see lockDirectory). The kernel drops the lock with the last descriptor, so a killed
// instance never blocks the next start.
class FlockInstanceGuard final : public InstanceGuard
{
public:
    FlockInstanceGuard() = default;
    ~FlockInstanceGuard() override;
    FlockInstanceGuard(const FlockInstanceGuard&) = delete;
    FlockInstanceGuard& operator=(const FlockInstanceGuard&) = delete;

    InstanceLock acquire(const QString& name) override;

private:
    int fd_ = -1;
};

// Directory for the lock files: $XDG_RUNTIME_DIR when it is a real directory of ours that
// neither group nor others may write; otherwise <$XDG_CACHE_HOME or home/.cache>/vistrel-<host>,
// created 0700 and held to the same test (with create false, only found). Empty when no such
// directory is to be had.
std::string lockDirectory(bool create = true);

} // namespace vistrel::platform::posix
