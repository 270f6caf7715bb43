/*
 * Limits both the repaints of a window and the refreshing of its contents to the frame rate of its
 * screen. RepaintPacer swallows an UpdateRequest that comes too early, and a one-shot timer later
 * posts a replacement that is let through. FrameGate delays a callback in the same way, taking the
 * frame length from a pacer that must outlive it.
 */
#include "ui/RepaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace vistrel::ui {

namespace {

constexpr qreal kFallbackRefreshHz = 60;
constexpr qint64 kNsPerMs = 1000000;

} // namespace

RepaintPacer::RepaintPacer(QWidget* window) : QObject(window), window_(window)
{
    release_.setSingleShot(true);
    release_.setTimerType(Qt::PreciseTimer);
    connect(&release_, &QTimer::timeout, this, &RepaintPacer::release);
    window->installEventFilter(this);
}

qint64 RepaintPacer::framePeriodNs() const
{
    const QScreen* screen = window_->screen();
    const qreal hz =
        screen != nullptr && screen->refreshRate() > 1 ? screen->refreshRate() : kFallbackRefreshHz;
    // At the fallback of 60 Hz this gives 16666666 ns.
    return static_cast<qint64>(1e9 / hz);
}

// Qt asks a window to repaint with one UpdateRequest and posts no other until that one has
// been handled, so the changes made meanwhile wait in its dirty region for the request that
// release() posts again.
bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || event->type() != QEvent::UpdateRequest) {
        return false;
    }
    // A replacement is already due, so this request can be dropped.
    if (held_) {
        return true;
    }
    const qint64 elapsed = sinceRepaint_.isValid() ? sinceRepaint_.nsecsElapsed() : -1;
    const qint64 period = framePeriodNs();
    // releasing_ lets the replacement pass even if the timer fired a little early; otherwise it
    // would be held again.
    if (releasing_ || elapsed < 0 || elapsed >= period) {
        releasing_ = false;
        sinceRepaint_.start();
        return false;
    }
    held_ = true;
    // Rounded up to whole milliseconds so the wait does not end inside the frame: 6666666 ns left
    // gives 7 ms, not 6.
    release_.start(static_cast<int>((period - elapsed + kNsPerMs - 1) / kNsPerMs));
    return true;
}

FrameGate::FrameGate(const RepaintPacer& pacer, std::function<void()> apply, QObject* parent)
    : QObject(parent), pacer_(pacer), apply_(std::move(apply))
{
    pending_.setSingleShot(true);
    pending_.setTimerType(Qt::PreciseTimer);
    connect(&pending_, &QTimer::timeout, this, &FrameGate::run);
}

void FrameGate::request()
{
    if (pending_.isActive()) {
        return;
    }
    const qint64 period = pacer_.framePeriodNs();
    const qint64 elapsed = sinceRun_.isValid() ? sinceRun_.nsecsElapsed() : period;
    if (elapsed >= period) {
        run();
        return;
    }
    pending_.start(static_cast<int>((period - elapsed + kNsPerMs - 1) / kNsPerMs));
}

void FrameGate::run()
{
    pending_.stop();
    // Restarted before apply_, so a request made from inside it waits for the next frame.
    sinceRun_.start();
    apply_();
}

void RepaintPacer::release()
{
    held_ = false;
    releasing_ = true;
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace vistrel::ui
