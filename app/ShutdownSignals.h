#pragma once

#include <QObject>

class QSocketNotifier;

namespace vistrel::app {

// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into the signal
// requested() on the GUI thread, so the program ends through its own shutdown and keeps its
// settings. The handlers only write to a pipe; at most one instance may exist at a time.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    // Puts the former handlers back.
    ~ShutdownSignals() override;
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // False when the pipe or a handler could not be set up; the signals then act as before.
    bool active() const { return active_; }

    // While ignoring, the signals are taken and dropped: once the shutdown runs, a second
    // request must neither start it again nor kill the process half-way.
    void setIgnoring(bool ignoring) { ignoring_ = ignoring; }

signals:
    // Once per batch of signals that arrived since the last report.
    void requested();

private:
    void drain();
    void restoreHandlers();

    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
    bool ignoring_ = false;
};

} // namespace vistrel::app
