// Runs vistrel-trace as a program and collects its exit status and output.
#pragma once

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <stdlib.h>
#include <string>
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
    const fs::path path = privateDir() / name;
    std::ofstream(path) << text;
    return path;
}

// Starts `vistrel-trace args...` with its standard streams on the given files (an empty path
// leaves that stream as the test's); env adds NAME=value entries to the test's environment.
// Returns its PID, or -1.
inline pid_t startTool(const std::vector<std::string>& args, const fs::path& in,
                       const fs::path& out, const fs::path& err,
                       const std::vector<std::string>& env = {})
{
    std::vector<std::string> argv{VISTREL_TRACE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (std::string& a : argv) {
        cargs.push_back(a.data());
    }
    cargs.push_back(nullptr);
    std::vector<std::string> envStrings(env);
    std::vector<char*> cenv;
    for (std::string& e : envStrings) {
        cenv.push_back(e.data());
    }
    for (char** e = environ; *e != nullptr; ++e) {
        cenv.push_back(*e);
    }
    cenv.push_back(nullptr);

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
    const fs::path dir = privateDir();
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

} // namespace tool_run
