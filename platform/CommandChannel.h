#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace vistrel::platform {

// Requests of one line from other processes of the same user ("vistrel --toggle" started by a
// desktop shortcut), each answered with one line. The running program is the server; the
// command-line client is askRunningProgram.
class CommandChannel
{
public:
    // Gives the answer line (no line break) to a request line (line break taken off).
    using Handler = std::function<QString(const QString& request)>;

    virtual ~CommandChannel() = default;

    // Listens under the name in the user's private folder, in place of a socket that a killed
    // run left behind: call only while holding the instance lock. False when it cannot.
    virtual bool listen(const QString& name) = 0;

    // From now on each request is answered by the handler; an empty handler holds requests
    // unanswered until a handler comes (the program is not ready, or ending).
    virtual void serve(Handler handler) = 0;
};

// The backend chosen at build time.
std::unique_ptr<CommandChannel> createCommandChannel();

// What came of asking the running program.
struct Asked
{
    enum class Outcome
    {
        Answered,   // answer holds the line
        NotRunning, // nobody listens (none runs, or it was killed and left its socket)
        NoAnswer,   // it took the request but gave no answer in time
    };
    Outcome outcome = Outcome::NotRunning;
    std::string answer;
};

// The client side, for a process that is not the program: sends one request line to the
// program listening under the name and waits a bounded time for its answer. Touches no display
// and no lock, and makes no folder.
Asked askRunningProgram(const std::string& name, const std::string& request);

} // namespace vistrel::platform
