#include "platform/posix/LocalCommandChannel.h"

#include "platform/posix/FlockInstanceGuard.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vistrel::platform {

std::unique_ptr<CommandChannel> createCommandChannel()
{
    return std::make_unique<posix::LocalCommandChannel>();
}

namespace {

// The socket's path in the private folder; empty when there is no such folder or the path does
// not fit a socket address.
std::string socketPath(const std::string& name, bool createFolder)
{
    const std::string dir = posix::lockDirectory(createFolder);
    if (dir.empty() || name.empty() || name.find('/') != std::string::npos) {
        return {};
    }
    std::string path = dir + "/" + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

// The user the process at the other end of a connected socket runs as.
bool peerUid(int fd, uid_t& uid)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) {
        return false;
    }
    uid = cred.uid;
    return true;
}

} // namespace

Asked askRunningProgram(const std::string& name, const std::string& request)
{
    using Clock = std::chrono::steady_clock;
    // Long enough for a program that is busy for a moment (a box being opened); a frozen one
    // must not hang a desktop shortcut for ever.
    constexpr std::chrono::milliseconds kWait{5000};
    constexpr std::size_t kMaxAnswer = 1024;

    Asked asked;
    const std::string path = socketPath(name, false);
    if (path.empty()) {
        return asked;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return asked;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    uid_t uid = 0;
    // Refused or missing: nobody listens, whatever file a killed run left there. A socket of
    // another user is not our program either.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        asked.outcome = errno == EAGAIN ? Asked::Outcome::NoAnswer : Asked::Outcome::NotRunning;
        ::close(fd);
        return asked;
    }
    if (!peerUid(fd, uid) || uid != ::geteuid()) {
        ::close(fd);
        return asked;
    }
    asked.outcome = Asked::Outcome::NoAnswer;
    const std::string line = request + "\n";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        ::close(fd);
        return asked;
    }
    const Clock::time_point deadline = Clock::now() + kWait;
    std::string received;
    while (received.find('\n') == std::string::npos && received.size() < kMaxAnswer) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t end = received.find('\n');
    if (end != std::string::npos) {
        asked.outcome = Asked::Outcome::Answered;
        asked.answer = received.substr(0, end);
    }
    return asked;
}

} // namespace vistrel::platform

namespace vistrel::platform::posix {

// One client: its bytes until the line break, its silence timer, its request once whole.
class LocalCommandChannel::Connection final : public QObject
{
public:
    Connection(QLocalSocket* socket, LocalCommandChannel& channel)
        : QObject(&channel), socket_(socket), channel_(channel)
    {
        socket_->setParent(this);
        // Qt would otherwise read all a client sends into memory, whatever the bound here.
        socket_->setReadBufferSize(channel_.limits_.maxRequest);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Connection::drop);
        connect(socket_, &QLocalSocket::readyRead, this, &Connection::read);
        // Gone before its answer, or after it: either way nothing more is owed.
        connect(socket_, &QLocalSocket::disconnected, this, &QObject::deleteLater);
        timer_.start(channel_.limits_.silentMs);
        read();
    }

    bool waiting() const { return waiting_; }
    const QString& request() const { return request_; }

    void reply(const QString& answer)
    {
        waiting_ = false;
        QByteArray line = answer.toUtf8();
        line.replace('\n', ' ');
        line.append('\n');
        socket_->write(line);
        // Closes once the answer is written; disconnected then deletes this.
        socket_->disconnectFromServer();
    }

private:
    void read()
    {
        if (waiting_ || answered_) {
            socket_->readAll();
            return;
        }
        const qsizetype room = channel_.limits_.maxRequest - buffer_.size();
        buffer_ += socket_->read(room + 1);
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0) {
            if (buffer_.size() >= channel_.limits_.maxRequest) {
                drop();
            }
            return;
        }
        timer_.stop();
        QByteArray line = buffer_.left(end);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        request_ = QString::fromUtf8(line);
        waiting_ = true;
        answered_ = true;
        channel_.answer(*this);
    }

    void drop()
    {
        waiting_ = false;
        socket_->abort();
        deleteLater();
    }

    QLocalSocket* socket_;
    LocalCommandChannel& channel_;
    QTimer timer_;
    QByteArray buffer_;
    QString request_;
    bool waiting_ = false;
    bool answered_ = false;
};

LocalCommandChannel::LocalCommandChannel(uid_t acceptedUid, Limits limits)
    : acceptedUid_(acceptedUid), limits_(limits)
{
    connect(&server_, &QLocalServer::newConnection, this, &LocalCommandChannel::acceptPending);
}

LocalCommandChannel::LocalCommandChannel() : LocalCommandChannel(::geteuid(), Limits{}) {}

LocalCommandChannel::~LocalCommandChannel()
{
    handler_ = nullptr;
    // Takes the socket file away: the next client hears at once that none runs.
    server_.close();
}

bool LocalCommandChannel::listen(const QString& name)
{
    const std::string path = socketPath(QFile::encodeName(name).toStdString(), true);
    if (path.empty()) {
        return false;
    }
    const QString file = QFile::decodeName(path.c_str());
    // The instance lock is ours, so a socket there is a killed run's.
    QLocalServer::removeServer(file);
    if (!server_.listen(file)) {
        return false;
    }
    // The folder is private already; the socket says so too.
    if (::chmod(path.c_str(), 0600) != 0) {
        server_.close();
        return false;
    }
    return true;
}

void LocalCommandChannel::serve(Handler handler)
{
    handler_ = std::move(handler);
    answerWaiting();
}

int LocalCommandChannel::heldRequests() const
{
    return static_cast<int>(
        std::count_if(connections_.begin(), connections_.end(),
                      [](const QPointer<Connection>& c) { return c && c->waiting(); }));
}

void LocalCommandChannel::acceptPending()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        uid_t uid = 0;
        if (!peerUid(static_cast<int>(socket->socketDescriptor()), uid) || uid != acceptedUid_) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        std::erase_if(connections_, [](const QPointer<Connection>& c) { return c.isNull(); });
        connections_.emplace_back(new Connection(socket, *this));
    }
}

void LocalCommandChannel::answer(Connection& connection)
{
    if (handler_) {
        // A copy: the handler may replace itself.
        const Handler handler = handler_;
        connection.reply(handler(connection.request()));
    }
}

void LocalCommandChannel::answerWaiting()
{
    std::erase_if(connections_, [](const QPointer<Connection>& c) { return c.isNull(); });
    const std::vector<QPointer<Connection>> connections = connections_;
    for (const QPointer<Connection>& connection : connections) {
        if (connection && connection->waiting()) {
            answer(*connection);
        }
    }
}

} // namespace vistrel::platform::posix
