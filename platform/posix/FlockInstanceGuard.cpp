#include "platform/posix/FlockInstanceGuard.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::platform {

std::unique_ptr<InstanceGuard> createInstanceGuard()
{
    return std::make_unique<posix::FlockInstanceGuard>();
}

} // namespace vistrel::platform

namespace vistrel::platform::posix {
namespace {

std::string absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Nobody but this user can put a file into it: a real directory (no link) of ours that
// neither group nor others may write.
bool isPrivateDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string homeFolder()
{
    std::string home = absoluteEnv("HOME");
    if (home.empty()) {
        const passwd* entry = ::getpwuid(::geteuid());
        if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
            home = entry->pw_dir;
        }
    }
    return home;
}

// Per host: a home shared over the network must not keep the program off a second machine.
std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    std::string host(name);
    for (char& c : host) {
        if (c == '/') {
            c = '_';
        }
    }
    return host;
}

// A folder of the user's own under the cache folder, made private (0700) if missing.
std::string ownLockFolder(bool create)
{
    std::string cache = absoluteEnv("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = homeFolder();
        if (home.empty()) {
            return {};
        }
        cache = home + "/.cache";
    }
    if (create && ::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    const std::string dir = cache + "/vistrel-" + hostName();
    if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return isPrivateDirectory(dir) ? dir : std::string();
}

} // namespace

std::string lockDirectory(bool create)
{
    // A shared folder named as the runtime folder (or one another user owns) would let
    // anyone plant the lock and keep every start out.
    std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isPrivateDirectory(runtime)) {
        return runtime;
    }
    return ownLockFolder(create);
}

FlockInstanceGuard::~FlockInstanceGuard()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

InstanceLock FlockInstanceGuard::acquire(const QString& name)
{
    if (fd_ >= 0) {
        return InstanceLock::Acquired;
    }
    const QByteArray file = QFile::encodeName(name);
    const std::string dir = lockDirectory();
    if (dir.empty() || file.isEmpty() || file.contains('/')) {
        return InstanceLock::Unavailable;
    }
    const std::string path = dir + "/" + file.toStdString();
    // CLOEXEC: a program started from here (a mail client for a link) must not inherit the
    // lock and keep the next start out after we are gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return InstanceLock::Unavailable;
    }
    // Our own regular file; a looser mode left on it from before is tightened.
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return InstanceLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? InstanceLock::AlreadyRunning : InstanceLock::Unavailable;
    }
    fd_ = fd;
    return InstanceLock::Acquired;
}

} // namespace vistrel::platform::posix
