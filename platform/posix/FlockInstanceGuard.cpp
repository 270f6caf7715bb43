#include "platform/posix/FlockInstanceGuard.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool isPrivateDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

std::string lockDirectory()
{
    std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        return runtime;
    }
    std::string base = absoluteEnv("TMPDIR");
    if (base.empty()) {
        base = "/tmp";
    }
    const std::string dir = base + "/vistrel-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    // A directory that someone else made or opened up could hold a planted lock file.
    return isPrivateDirectory(dir) ? dir : std::string();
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
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? InstanceLock::AlreadyRunning : InstanceLock::Unavailable;
    }
    fd_ = fd;
    return InstanceLock::Acquired;
}

} // namespace vistrel::platform::posix
