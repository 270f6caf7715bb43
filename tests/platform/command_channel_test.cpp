// The command channel for real, on a socket in a private runtime folder: requests answered,
// held until the program serves, a killed run's socket replaced; peers of another user, overlong
// lines and silent clients dropped without keeping anyone else waiting.
#include "platform/posix/LocalCommandChannel.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using vistrel::platform::Asked;
using vistrel::platform::askRunningProgram;
using vistrel::platform::posix::LocalCommandChannel;

namespace {

const QString Name = QStringLiteral("VistrelControl");
// Waits are bounded only so that a broken build ends; the conditions come far sooner.
constexpr int kBound = 60000;

// Asks from another thread while this one runs the channel's event loop.
Asked ask(const std::string& request)
{
    std::future<Asked> asked = std::async(
        std::launch::async, [request] { return askRunningProgram("VistrelControl", request); });
    const bool done = QTest::qWaitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        kBound);
    return done ? asked.get() : Asked{Asked::Outcome::NoAnswer, "(still waiting)"};
}

// A client that says what the test wants, byte by byte.
int connectRaw(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The other end has closed: what it sent is read and then the end of the stream.
bool closedByServer(int fd, std::string* received = nullptr)
{
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            if (received != nullptr) {
                received->append(buffer, static_cast<std::size_t>(n));
            }
            continue;
        }
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

} // namespace

class CommandChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersTheRequestLine_data();
    void answersTheRequestLine();
    void holdsRequestsUntilServed();
    void replacesAKilledRunsSocket();
    void socketIsTheUsersOnlyAndGoesWithTheChannel();
    void refusesPeersOfAnotherUser();
    void dropsSilentAndOverlongClients_data();
    void dropsSilentAndOverlongClients();
    void silentClientKeepsNoOneWaiting();

private:
    std::string path() const { return (runtime_->path() + QLatin1Char('/') + Name).toStdString(); }

    std::unique_ptr<QTemporaryDir> runtime_;
    QByteArray savedRuntime_;
};

void CommandChannelTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    QCOMPARE(::chmod(QFile::encodeName(runtime_->path()).constData(), 0700), 0);
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
}

void CommandChannelTest::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    runtime_.reset();
}

void CommandChannelTest::answersTheRequestLine_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("received");
    QTest::newRow("plain") << "toggle"
                           << "Z control on"
                           << "toggle"
                           << "Z control on";
    QTest::newRow("CR LF line") << "status\r"
                                << "Z control off"
                                << "status"
                                << "Z control off";
    // The client reads up to the first line break: one answer is one line.
    QTest::newRow("line break in the answer") << "status"
                                              << "Z control off\nsecond"
                                              << "status"
                                              << "Z control off second";
}

void CommandChannelTest::answersTheRequestLine()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(QString, seen);
    QFETCH(QString, received);
    LocalCommandChannel channel;
    QVERIFY(channel.listen(Name));
    QStringList requests;
    channel.serve([&](const QString& r) {
        requests << r;
        return answer;
    });
    const Asked asked = ask(request.toStdString());
    QCOMPARE(int(asked.outcome), int(Asked::Outcome::Answered));
    QCOMPARE(QString::fromStdString(asked.answer), received);
    QCOMPARE(requests, QStringList{seen});
}

// The program listens before its windows exist and serves once they do.
void CommandChannelTest::holdsRequestsUntilServed()
{
    LocalCommandChannel channel;
    QVERIFY(channel.listen(Name));
    std::future<Asked> asked =
        std::async(std::launch::async, [] { return askRunningProgram("VistrelControl", "on"); });
    const int fd = connectRaw(path());
    QVERIFY(fd >= 0);
    QCOMPARE(::send(fd, "off\n", 4, MSG_NOSIGNAL), ssize_t(4));
    QTRY_COMPARE_WITH_TIMEOUT(channel.heldRequests(), 2, kBound);
    QVERIFY(!closedByServer(fd));
    QStringList requests;
    channel.serve([&](const QString& r) {
        requests << r;
        return QStringLiteral("done ") + r;
    });
    std::string raw;
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(fd, &raw), kBound);
    ::close(fd);
    QCOMPARE(raw, std::string("done off\n"));
    QTRY_VERIFY_WITH_TIMEOUT(asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                             kBound);
    QCOMPARE(asked.get().answer, std::string("done on"));
    requests.sort();
    QCOMPARE(requests, (QStringList{"off", "on"}));
}

// SIGKILL leaves the socket file: clients find nobody there, and the next start takes it over.
void CommandChannelTest::replacesAKilledRunsSocket()
{
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path().copy(address.sun_path, sizeof address.sun_path - 1);
    QCOMPARE(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(stale, 1), 0);
    ::close(stale);
    struct stat st
    {
    };
    QCOMPARE(::lstat(path().c_str(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));

    QCOMPARE(int(askRunningProgram("VistrelControl", "toggle").outcome),
             int(Asked::Outcome::NotRunning));

    LocalCommandChannel channel;
    QVERIFY(channel.listen(Name));
    channel.serve([](const QString&) { return QStringLiteral("Z control on"); });
    QCOMPARE(ask("toggle").answer, std::string("Z control on"));
}

void CommandChannelTest::socketIsTheUsersOnlyAndGoesWithTheChannel()
{
    {
        LocalCommandChannel channel;
        QVERIFY(channel.listen(Name));
        QCOMPARE(channel.path().toStdString(), path());
        struct stat st
        {
        };
        QCOMPARE(::lstat(path().c_str(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(st.st_uid, ::geteuid());
    }
    QVERIFY(::access(path().c_str(), F_OK) != 0);
    QCOMPARE(int(askRunningProgram("VistrelControl", "status").outcome),
             int(Asked::Outcome::NotRunning));
}

// Folder and socket modes keep others out; the credentials check is the second lock. The test
// plays the other user by making the channel expect a uid that is not ours.
void CommandChannelTest::refusesPeersOfAnotherUser()
{
    LocalCommandChannel channel(::geteuid() + 1, LocalCommandChannel::Limits{});
    QVERIFY(channel.listen(Name));
    int served = 0;
    channel.serve([&](const QString&) {
        ++served;
        return QStringLiteral("Z control on");
    });
    const Asked asked = ask("toggle");
    QVERIFY(asked.outcome != Asked::Outcome::Answered);
    QCOMPARE(served, 0);
}

void CommandChannelTest::dropsSilentAndOverlongClients_data()
{
    // What the client sends and never more; how long the channel lets it be silent.
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("silentMs");
    const int never = 3600 * 1000;
    QTest::newRow("nothing") << QByteArray() << 50;
    QTest::newRow("half a line") << QByteArray("stat") << 50;
    QTest::newRow("no line break within the bound") << QByteArray(64, 'x') << never;
    QTest::newRow("overlong line") << QByteArray(100, 'x') + '\n' << never;
    QTest::newRow("huge") << QByteArray(1 << 20, 'x') << never;
}

void CommandChannelTest::dropsSilentAndOverlongClients()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, silentMs);
    LocalCommandChannel channel(::geteuid(), LocalCommandChannel::Limits{64, silentMs});
    QVERIFY(channel.listen(Name));
    int served = 0;
    channel.serve([&](const QString&) {
        ++served;
        return QStringLiteral("Z control on");
    });
    const int fd = connectRaw(path());
    QVERIFY(fd >= 0);
    // A huge request fills the socket: the rest is sent from another thread as the server reads.
    std::future<void> sending = std::async(std::launch::async, [fd, &sent] {
        qsizetype at = 0;
        while (at < sent.size()) {
            const ssize_t n = ::send(fd, sent.constData() + at, sent.size() - at, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            at += n;
        }
    });
    std::string received;
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(fd, &received), kBound);
    sending.wait();
    ::close(fd);
    QCOMPARE(received, std::string());
    QCOMPARE(served, 0);
    // And the channel serves the next one.
    QCOMPARE(ask("status").answer, std::string("Z control on"));
}

void CommandChannelTest::silentClientKeepsNoOneWaiting()
{
    LocalCommandChannel channel(::geteuid(), LocalCommandChannel::Limits{256, 3600 * 1000});
    QVERIFY(channel.listen(Name));
    channel.serve([](const QString& r) { return QStringLiteral("got ") + r; });
    const int silent = connectRaw(path());
    QVERIFY(silent >= 0);
    const int half = connectRaw(path());
    QVERIFY(half >= 0);
    QCOMPARE(::send(half, "tog", 3, MSG_NOSIGNAL), ssize_t(3));
    QCOMPARE(ask("status").answer, std::string("got status"));
    QVERIFY(!closedByServer(silent));
    ::close(silent);
    ::close(half);
}

QTEST_GUILESS_MAIN(CommandChannelTest)
#include "command_channel_test.moc"
