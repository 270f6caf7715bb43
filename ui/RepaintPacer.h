#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace vistrel::ui {

// Holds a window's repaints to at most one per frame of its screen. The poller changes the
// indicators every millisecond; what changes between two frames is gathered and painted
// together at the next one, so nothing is lost, only nothing is painted that no frame shows.
// Lives as an event filter on the window, which owns it.
class RepaintPacer : public QObject
{
    Q_OBJECT

public:
    explicit RepaintPacer(QWidget* window);

    // The shortest time between two repaints: one frame of the window's screen.
    qint64 framePeriodNs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    QWidget* window_;
    QElapsedTimer sinceRepaint_;
    QTimer release_;
    bool held_ = false;
    bool releasing_ = false;
};

// Applies what a window is to show (texts, positions, gauges) at most once per frame of its
// screen: at once when a frame has passed since the last time, otherwise at the end of that
// frame, with the state as it is then. Setting a label's text or moving a child a thousand
// times a second costs far more than the screen can show; the last state is never lost.
class FrameGate : public QObject
{
    Q_OBJECT

public:
    FrameGate(const RepaintPacer& pacer, std::function<void()> apply, QObject* parent);

    void request();

private:
    void run();

    const RepaintPacer& pacer_;
    std::function<void()> apply_;
    QElapsedTimer sinceRun_;
    QTimer pending_;
};

} // namespace vistrel::ui
