// Runs vistrel-trace as a program and collects its exit status and output.
#pragma once

#include "tests/support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tool_run {

namespace fs = std::filesystem;

struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of this test program's own, removed when it ends.
inline const fs::path& privateDir()
{
    static const TempDir dir;
    return dir.path();
}

inline fs::path writeFile(const std::string& name, const std::string& text)
{
    fs::path path = privateDir() / name;
    std::ofstream(path) << text;
    return path;
}

// Starts `vistrel-trace args...` with its standard streams on the given files (an empty path
// leaves that stream as the test's); env adds NAME=value entries to the test's environment.
// The tool's command line and environment (env first, then this process's) as the spawning
// calls want them; the pointers point into the object, which therefore stays put.
class ToolCommand
{
public:
    ToolCommand(const std::vector<std::string>& args, const std::vector<std::string>& env)
        : strings_{VISTREL_TRACE_EXE}, env_(env)
    {
        strings_.insert(strings_.end(), args.begin(), args.end());
        for (std::string& a : strings_) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (std::string& e : env_) {
            envp.push_back(e.data());
        }
        for (char** e = environ; *e != nullptr; ++e) {
            envp.push_back(*e);
        }
        envp.push_back(nullptr);
    }
    ToolCommand(const ToolCommand&) = delete;
    ToolCommand& operator=(const ToolCommand&) = delete;

    std::vector<char*> argv;
    std::vector<char*> envp;

private:
    std::vector<std::string> strings_;
    std::vector<std::string> env_;
};

// Returns its PID, or -1.
inline pid_t startTool(const std::vector<std::string>& args, const fs::path& in,
                       const fs::path& out, const fs::path& err,
                       const std::vector<std::string>& env = {})
{
    ToolCommand command(args, env);
    std::vector<char*>& cargs = command.argv;
    std::vector<char*>& cenv = command.envp;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    }
    if (!out.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    if (!err.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a started tool: its exit status, or -1 when a signal ended it.
inline int finishTool(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `vistrel-trace args...` with stdinText on its standard input; env adds NAME=value entries
// to the test's environment.
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& stdinText = "",
                       const std::vector<std::string>& env = {})
{
    const fs::path& dir = privateDir();
    const fs::path in = writeFile("tool-stdin", stdinText);
    const fs::path out = dir / "tool-stdout";
    const fs::path err = dir / "tool-stderr";
    ToolRun run;
    const pid_t pid = startTool(args, in, out, err, env);
    if (pid > 0) {
        run.status = finishTool(pid);
    }
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// A sanitizer's shadow memory takes terabytes of address space: no limit fits it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimits = false;
#elif defined(__has_feature)
inline constexpr bool kAddressSpaceLimits = !__has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSpaceLimits = true;
#endif

// Starts `vistrel-trace args...` with its address space limited to `bytes` (as `ulimit -v`)
// and its standard output on a pipe, whose reading end goes to `out`; standard error goes to
// the file err. Returns its PID, or -1.
inline pid_t startLimited(const std::vector<std::string>& args, rlim_t bytes, int& out,
                          const fs::path& err, const std::vector<std::string>& env = {})
{
    ToolCommand command(args, env);
    std::vector<char*>& cargs = command.argv;
    std::vector<char*>& cenv = command.envp;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        if (kAddressSpaceLimits) {
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::signal(SIGPIPE, SIG_DFL); // a closed pipe ends it as it would in a shell
        ::dup2(fds[1], 1);
        ::dup2(errFd, 2);
        ::execve(cargs[0], cargs.data(), cenv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    ::close(errFd);
    out = fds[0];
    if (pid < 0) {
        ::close(fds[0]);
        out = -1;
    }
    return pid;
}

} // namespace tool_run
