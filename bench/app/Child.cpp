/*
 * Starts a program with fork() and execv() and reaps it later. running() and stop() share status_,
 * where -1 means not reaped yet: once waitpid() has delivered a status, the pid is neither waited
 * for nor signalled again, as the kernel may have given it to another process. writeLine() works
 * from a successful start with a pipe until stop() closes it.
 */
#include "bench/app/Child.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vistrel::bench {

Child::Child(const std::vector<std::string>& argv, bool pipeStdin, const std::string& logFile)
{
    int fds[2] = {-1, -1};
    // On failure pid_ stays -1, so running() says false and stop() returns -1.
    if (pipeStdin && ::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const std::string log = logFile.empty() ? std::string("/dev/null") : logFile;

    pid_ = ::fork();
    if (pid_ == 0) {
        if (pipeStdin) {
            ::dup2(fds[0], STDIN_FILENO);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
        }
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(args[0], args.data());
        // Reached when execv() fails. _Exit() skips the exit handlers and buffered output
        // inherited from the parent. stop() returns the raw wait status, so this exit shows there
        // as 127 * 256 = 32512.
        std::_Exit(127);
    }
    if (pipeStdin) {
        ::close(fds[0]);
        stdin_ = fds[1];
    }
}

Child::~Child()
{
    stop();
}

bool Child::running()
{
    if (pid_ <= 0 || status_ != -1) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

bool Child::writeLine(std::string_view line)
{
    if (stdin_ < 0) {
        return false;
    }
    std::string text(line);
    text += '\n';
    return ::write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int Child::stop(std::chrono::milliseconds grace)
{
    // Closed before the signal, so a program reading its input meets the end of it first.
    if (stdin_ >= 0) {
        ::close(stdin_);
        stdin_ = -1;
    }
    if (!running()) {
        return status_;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
    return status_;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        // Drops the rest of the line, so the next word read is a label again.
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace vistrel::bench
