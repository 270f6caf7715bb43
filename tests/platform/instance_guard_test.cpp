#include "platform/posix/FlockInstanceGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vistrel::platform::posix {
namespace {

namespace fs = std::filesystem;

const QString LockName = QStringLiteral("VistrelMutex");

// Saves one environment variable and puts it back afterwards.
class EnvVar
{
public:
    explicit EnvVar(const char* name) : name_(name)
    {
        if (const char* v = std::getenv(name)) {
            saved_ = v;
        }
    }
    ~EnvVar()
    {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    void set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
    void unset() { ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class InstanceGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vistrel-guard-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        runtime_.set(dir_);
        xdgCache_.unset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
    EnvVar runtime_{"XDG_RUNTIME_DIR"};
    EnvVar home_{"HOME"};
    EnvVar xdgCache_{"XDG_CACHE_HOME"};
    EnvVar tmpdir_{"TMPDIR"};

    // Nothing of ours lands in the folder others share.
    std::string tmpDirOfOthers()
    {
        std::string tmp = dir_ + "/tmp";
        ::mkdir(tmp.c_str(), 01777);
        tmpdir_.set(tmp);
        return tmp;
    }
};

// A child process that takes the lock, reports what it got and then waits to be killed.
class HolderProcess
{
public:
    HolderProcess()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            FlockInstanceGuard guard;
            const char result = static_cast<char>(guard.acquire(LockName));
            if (::write(fds[1], &result, 1) != 1) {
                ::_exit(1);
            }
            for (;;) {
                ::pause();
            }
        }
        ::close(fds[1]);
        char result = -1;
        if (pid_ > 0 && ::read(fds[0], &result, 1) == 1) {
            result_ = static_cast<InstanceLock>(result);
        }
        ::close(fds[0]);
    }
    ~HolderProcess() { kill(); }

    std::optional<InstanceLock> result() const { return result_; }

    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    std::optional<InstanceLock> result_;
};

TEST_F(InstanceGuardTest, SecondProcessIsTurnedAwayUntilTheFirstIsKilled)
{
    HolderProcess first;
    ASSERT_EQ(first.result(), InstanceLock::Acquired);
    EXPECT_TRUE(fs::exists(dir_ + "/VistrelMutex"));

    EXPECT_EQ(FlockInstanceGuard().acquire(LockName), InstanceLock::AlreadyRunning);

    first.kill();
    FlockInstanceGuard next;
    EXPECT_EQ(next.acquire(LockName), InstanceLock::Acquired);
    // ...and holds it in turn, against another process as well.
    HolderProcess late;
    EXPECT_EQ(late.result(), InstanceLock::AlreadyRunning);
}

TEST_F(InstanceGuardTest, LockIsReleasedWithTheGuardNotInheritedByChildren)
{
    pid_t child = -1;
    {
        FlockInstanceGuard guard;
        ASSERT_EQ(guard.acquire(LockName), InstanceLock::Acquired);
        char sleepPath[] = "/bin/sleep";
        char seconds[] = "30";
        char* argv[] = {sleepPath, seconds, nullptr};
        ASSERT_EQ(::posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
    }
    // The program it started (a mail client, say) still runs; the lock must be free.
    EXPECT_EQ(FlockInstanceGuard().acquire(LockName), InstanceLock::Acquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(InstanceGuardTest, NameThatIsNotAPlainFileNameIsRefused)
{
    EXPECT_EQ(FlockInstanceGuard().acquire(QStringLiteral("../VistrelMutex")),
              InstanceLock::Unavailable);
    EXPECT_EQ(FlockInstanceGuard().acquire(QString()), InstanceLock::Unavailable);
}

std::string ownFolderUnder(const std::string& home)
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return home + "/.cache/vistrel-" + host;
}

TEST_F(InstanceGuardTest, WithoutRuntimeDirUsesAPrivateDirectoryOfItsOwn)
{
    home_.set(dir_ + "/home");
    ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
    const std::string own = ownFolderUnder(dir_ + "/home");
    const std::string tmp = tmpDirOfOthers();
    for (const char* runtime : {"", "relative/dir"}) {
        SCOPED_TRACE(runtime);
        if (*runtime) {
            runtime_.set(runtime);
        } else {
            runtime_.unset();
        }
        EXPECT_EQ(lockDirectory(), own);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(own.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        FlockInstanceGuard guard;
        EXPECT_EQ(guard.acquire(LockName), InstanceLock::Acquired);
        EXPECT_TRUE(fs::exists(own + "/VistrelMutex"));
    }
    EXPECT_TRUE(fs::is_empty(tmp)); // a fixed name there could be taken by another user first
}

// Another local user must not be able to keep every start out by planting the lock file: not
// in a shared runtime folder, not by making the folder of our own first.
TEST_F(InstanceGuardTest, FoldersOthersCouldWriteAreNotUsed)
{
    home_.set(dir_ + "/home");
    ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
    const std::string own = ownFolderUnder(dir_ + "/home");
    const std::string shared = dir_ + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    // Another user's lock file, open to all and held.
    const std::string planted = shared + "/VistrelMutex";
    const int held = ::open(planted.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::fchmod(held, 0666), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::fchown(held, 65534, 65534), 0);
    }
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    runtime_.set(shared);
    EXPECT_EQ(lockDirectory(), own);
    {
        FlockInstanceGuard guard;
        EXPECT_EQ(guard.acquire(LockName), InstanceLock::Acquired);
        EXPECT_EQ(FlockInstanceGuard().acquire(LockName), InstanceLock::AlreadyRunning);
    }

    // A runtime folder of another user, however closed.
    if (::geteuid() == 0) {
        const std::string theirs = dir_ + "/theirs";
        ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        runtime_.set(theirs);
        EXPECT_EQ(lockDirectory(), own);
    }

    // The folder of our own, when it is no private folder: no lock, the program runs.
    runtime_.unset();
    struct Case
    {
        const char* what;
        void (*make)(const std::string& path, const std::string& elsewhere);
    };
    const Case cases[] = {
        {"writable by others",
         [](const std::string& p, const std::string&) {
             ::mkdir(p.c_str(), 0700);
             ::chmod(p.c_str(), 0777);
         }},
        {"a symlink",
         [](const std::string& p, const std::string& e) { fs::create_directory_symlink(e, p); }},
        {"a plain file",
         [](const std::string& p, const std::string&) {
             ::close(::open(p.c_str(), O_CREAT | O_WRONLY, 0600));
         }},
        {"another user's",
         [](const std::string& p, const std::string&) {
             ::mkdir(p.c_str(), 0700);
             if (::chown(p.c_str(), 65534, 65534) != 0) {
                 ::chmod(p.c_str(), 0777); // not root: the mode makes it foreign instead
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(own);
        c.make(own, shared);
        EXPECT_EQ(lockDirectory(), "");
        EXPECT_EQ(FlockInstanceGuard().acquire(LockName), InstanceLock::Unavailable);
    }
    // No home to make it in.
    fs::remove_all(own);
    home_.set("relative");
    xdgCache_.set(dir_ + "/home/not-a-folder");
    ::close(::open((dir_ + "/home/not-a-folder").c_str(), O_CREAT | O_WRONLY, 0600));
    EXPECT_EQ(lockDirectory(), "");

    struct stat st
    {
    };
    ASSERT_EQ(::fstat(held, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u); // the planted file is left as it was
    ::close(held);
}

} // namespace
} // namespace vistrel::platform::posix
