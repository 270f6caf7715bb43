#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vistrel::bench {

// A program started for measuring, optionally with its standard input on a pipe that we
// write device lines to. Its output goes to /dev/null unless a log file is given. The
// destructor ends it (SIGTERM, a bounded wait, SIGKILL).
class Child
{
public:
    Child(const std::vector<std::string>& argv, bool pipeStdin, const std::string& logFile = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // One line to the program's standard input, newline added.
    bool writeLine(std::string_view line);
    // SIGTERM, then SIGKILL after the grace time; returns the wait status, -1 if none.
    int stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int status_ = -1;
};

// Resident memory of a process in KiB, from /proc; -1 when it cannot be read.
long residentKiB(pid_t pid);

} // namespace vistrel::bench
