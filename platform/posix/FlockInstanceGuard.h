#pragma once

#include "platform/InstanceGuard.h"

#include <string>

namespace vistrel::platform::posix {

// An exclusive flock on a file named after the lock in the user's runtime directory
// ($XDG_RUNTIME_DIR, else a private directory of ours under $TMPDIR or /tmp). The kernel drops
// the lock with the last descriptor, so a killed instance never blocks the next start.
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

// Directory for the lock files: $XDG_RUNTIME_DIR when it names an absolute path, otherwise
// <$TMPDIR or /tmp>/vistrel-<uid>, created 0700 and accepted only if it is a real directory
// of ours that nobody else can enter. Empty when no safe directory is to be had.
std::string lockDirectory();

} // namespace vistrel::platform::posix
