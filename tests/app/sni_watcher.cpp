// A StatusNotifierItem watcher and host, as a desktop panel has one on the session bus: it
// takes the watcher's name, says that a host is there, and prints one line per item that
// registers ("item SERVICE"), after "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QStringList>
#include <cstdio>

namespace {

// The object put on the bus: it holds the state and does the work, while WatcherAdaptor, its
// child, gives it the D-Bus interface and forwards calls here.
class Watcher : public QObject
{
    Q_OBJECT

public:
    QStringList items;

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        // Entries are appended as they come, so a service that registers twice is listed twice.
        items << service;
        std::printf("item %s\n", qPrintable(service));
        // Standard output into a pipe is buffered in blocks; without the flush a waiting reader
        // would not see the line.
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString& /*service*/) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
};

class WatcherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // The watcher must be the parent: Qt looks for adaptors among the children of the registered
    // object, and the parent also deletes the adaptor.
    explicit WatcherAdaptor(Watcher* watcher) : QDBusAbstractAdaptor(watcher), watcher_(watcher)
    {
        // Connects the watcher's signals to those of the same signature here, so an emit in
        // Watcher goes out on the bus.
        setAutoRelaySignals(true);
    }

    QStringList registeredItems() const { return watcher_->items; }
    // True from the start, so an item need not wait for RegisterStatusNotifierHost, which does
    // nothing.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        watcher_->RegisterStatusNotifierItem(service);
    }
    void RegisterStatusNotifierHost(const QString& service)
    {
        watcher_->RegisterStatusNotifierHost(service);
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    Watcher* watcher_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    new WatcherAdaptor(&watcher);
    // The object comes before the name: whoever sees the name appear may call at once and must
    // find the object there.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "sni_watcher: cannot take the watcher's name: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "sni_watcher.moc"
