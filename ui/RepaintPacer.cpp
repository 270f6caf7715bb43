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

RepaintPacer::RepaintPacer(QWidget* window) : QObject(window), m_window(window)
{
    m_release.setSingleShot(true);
    m_release.setTimerType(Qt::PreciseTimer);
    connect(&m_release, &QTimer::timeout, this, &RepaintPacer::release);
    window->installEventFilter(this);
}

qint64 RepaintPacer::framePeriodNs() const
{
    const QScreen* screen = m_window->screen();
    const qreal hz =
        screen != nullptr && screen->refreshRate() > 1 ? screen->refreshRate() : kFallbackRefreshHz;
    return static_cast<qint64>(1e9 / hz);
}

// Qt asks a window to repaint with one UpdateRequest and posts no other until that one has
// been handled, so the changes made meanwhile wait in its dirty region for the request that
// release() posts again.
bool RepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest) {
        return false;
    }
    if (m_held) {
        return true;
    }
    const qint64 elapsed = m_sinceRepaint.isValid() ? m_sinceRepaint.nsecsElapsed() : -1;
    const qint64 period = framePeriodNs();
    if (m_releasing || elapsed < 0 || elapsed >= period) {
        m_releasing = false;
        m_sinceRepaint.start();
        return false;
    }
    m_held = true;
    m_release.start(static_cast<int>((period - elapsed + kNsPerMs - 1) / kNsPerMs));
    return true;
}

FrameGate::FrameGate(const RepaintPacer& pacer, std::function<void()> apply, QObject* parent)
    : QObject(parent), m_pacer(pacer), m_apply(std::move(apply))
{
    m_pending.setSingleShot(true);
    m_pending.setTimerType(Qt::PreciseTimer);
    connect(&m_pending, &QTimer::timeout, this, &FrameGate::run);
}

void FrameGate::request()
{
    if (m_pending.isActive()) {
        return;
    }
    const qint64 period = m_pacer.framePeriodNs();
    const qint64 elapsed = m_sinceRun.isValid() ? m_sinceRun.nsecsElapsed() : period;
    if (elapsed >= period) {
        run();
        return;
    }
    m_pending.start(static_cast<int>((period - elapsed + kNsPerMs - 1) / kNsPerMs));
}

void FrameGate::run()
{
    m_pending.stop();
    m_sinceRun.start();
    m_apply();
}

void RepaintPacer::release()
{
    m_held = false;
    m_releasing = true;
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace vistrel::ui
