#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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

    QWidget* m_window;
    QElapsedTimer m_sinceRepaint;
    QTimer m_release;
    bool m_held = false;
    bool m_releasing = false;
};

} // namespace vistrel::ui
