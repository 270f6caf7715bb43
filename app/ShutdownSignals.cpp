/*
 * Carries a signal from its handler to the event loop through a pipe: the handler writes one byte,
 * the notifier on the read end calls drain(), and drain() empties the pipe and emits requested()
 * once. The pipe ends and the former actions are file-wide because a signal handler is given no
 * object to work on. The constructor either completes the setup or undoes its part of it, and the
 * destructor acts only for an instance that became active.
 */
#include "app/ShutdownSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vistrel::app {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no instance exists. Plain ints: the handler may touch nothing else.
int readEnd = -1;
volatile sig_atomic_t writeEnd = -1;
std::array<struct sigaction, kSignals.size()> formerActions{};

extern "C" void onShutdownSignal(int signal)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already holds a request; dropping this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    if (readEnd >= 0) {
        return;
    }
    int fds[2];
    // Non-blocking, so that the handler cannot hang on a full pipe and the loop in drain() ends
    // once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd = fds[0];
    // Set before the first handler goes in: a signal may arrive right after sigaction().
    writeEnd = fds[1];

    struct sigaction action
    {
    };
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], &action, &formerActions[i]) != 0) {
            for (std::size_t j = 0; j < i; ++j) {
                ::sigaction(kSignals[j], &formerActions[j], nullptr);
            }
            ::close(fds[0]);
            ::close(fds[1]);
            readEnd = -1;
            writeEnd = -1;
            return;
        }
    }
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::drain);
    active_ = true;
}

ShutdownSignals::~ShutdownSignals()
{
    if (active_) {
        restoreHandlers();
    }
}

void ShutdownSignals::drain()
{
    char buffer[64];
    bool any = false;
    while (::read(readEnd, buffer, sizeof buffer) > 0) {
        any = true;
    }
    // The pipe is emptied even while ignoring, or the notifier would fire again and again.
    if (any && !ignoring_) {
        emit requested();
    }
}

void ShutdownSignals::restoreHandlers()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &formerActions[i], nullptr);
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

} // namespace vistrel::app
