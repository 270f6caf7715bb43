#include "ui/components/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vistrel::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::setMinValue(int value)
{
    m_min = value;
    limitProgress();
}

void Gauge::setMaxValue(int value)
{
    m_max = value;
    limitProgress();
}

void Gauge::setProgress(int value)
{
    m_progress = value;
    limitProgress();
}

void Gauge::limitProgress()
{
    const int filledBefore = m_painted;
    // Not std::clamp: the bounds may be crossed for a moment while they are set one by one.
    m_progress = std::max(m_min, std::min(m_progress, m_max));
    // The poller sets the progress every millisecond; repaint only when the bar moves.
    if (filledHeight() != filledBefore) {
        update();
    }
}

double Gauge::filledFraction() const
{
    if (m_max <= m_min) {
        return 0.0;
    }
    const double span = static_cast<double>(m_max) - m_min;
    return std::clamp((static_cast<double>(m_progress) - m_min) / span, 0.0, 1.0);
}

int Gauge::filledHeight() const
{
    return static_cast<int>(std::floor(filledFraction() * height()));
}

void Gauge::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Gauge::setBarColor(const QColor& color)
{
    m_bar = color;
    update();
}

void Gauge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const int filled = filledHeight();
    m_painted = filled;
    p.fillRect(QRect(0, height() - filled, width(), filled), m_bar);
}

} // namespace vistrel::ui
