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
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
    EnvVar runtime_{"XDG_RUNTIME_DIR"};
    EnvVar tmpdir_{"TMPDIR"};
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

TEST_F(InstanceGuardTest, WithoutRuntimeDirUsesAPrivateDirectoryOfItsOwn)
{
    tmpdir_.set(dir_);
    for (const char* runtime : {"", "relative/dir"}) {
        SCOPED_TRACE(runtime);
        if (*runtime) {
            runtime_.set(runtime);
        } else {
            runtime_.unset();
        }
        const std::string privateDir = dir_ + "/vistrel-" + std::to_string(::getuid());
        EXPECT_EQ(lockDirectory(), privateDir);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(privateDir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        FlockInstanceGuard guard;
        EXPECT_EQ(guard.acquire(LockName), InstanceLock::Acquired);
        EXPECT_TRUE(fs::exists(privateDir + "/VistrelMutex"));
    }
}

TEST_F(InstanceGuardTest, FallbackDirectoryThatOthersCouldReachIsNotUsed)
{
    runtime_.unset();
    tmpdir_.set(dir_);
    const std::string privateDir = dir_ + "/vistrel-" + std::to_string(::getuid());
    const std::string elsewhere = dir_ + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);

    struct Case
    {
        const char* what;
        void (*make)(const std::string& path, const std::string& elsewhere);
    };
    const Case cases[] = {
        {"open to others",
         [](const std::string& p, const std::string&) {
             ::mkdir(p.c_str(), 0700);
             ::chmod(p.c_str(), 0755);
         }},
        {"a symlink",
         [](const std::string& p, const std::string& e) { fs::create_directory_symlink(e, p); }},
        {"a plain file",
         [](const std::string& p, const std::string&) {
             ::close(::open(p.c_str(), O_CREAT | O_WRONLY, 0600));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(privateDir);
        c.make(privateDir, elsewhere);
        EXPECT_EQ(lockDirectory(), "");
        EXPECT_EQ(FlockInstanceGuard().acquire(LockName), InstanceLock::Unavailable);
    }
    EXPECT_FALSE(fs::exists(elsewhere + "/VistrelMutex"));
}

} // namespace
} // namespace vistrel::platform::posix
