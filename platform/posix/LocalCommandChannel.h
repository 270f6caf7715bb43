#pragma once

#include "platform/CommandChannel.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <sys/types.h>
#include <vector>

namespace vistrel::platform::posix {

// A local (Unix domain) socket in the folder of the instance lock (lockDirectory), mode 0600 in
// a folder only the user can enter. A peer of another user is refused on its credentials, a
// request longer than the bound is dropped, and so is a client that sends no full line within
// the time bound: nothing here waits on a client.
class LocalCommandChannel final : public QObject, public CommandChannel
{
    Q_OBJECT

public:
    struct Limits
    {
        // Bytes of a request, line break included.
        qsizetype maxRequest = 256;
        // How long a connection may stay without a full request.
        int silentMs = 2000;
    };

    // Only peers running as acceptedUid are served.
    explicit LocalCommandChannel(uid_t acceptedUid, Limits limits);
    LocalCommandChannel();
    ~LocalCommandChannel() override;

    bool listen(const QString& name) override;
    void serve(Handler handler) override;

    // Requests read whole and waiting for a handler.
    int heldRequests() const;

    // The socket's path while listening.
    QString path() const { return server_.fullServerName(); }

private:
    class Connection;

    void acceptPending();
    void answer(Connection& connection);
    void answerWaiting();

    uid_t acceptedUid_;
    Limits limits_;
    QLocalServer server_;
    Handler handler_;
    std::vector<QPointer<Connection>> connections_;
};

} // namespace vistrel::platform::posix
