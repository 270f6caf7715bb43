#include "ui/components/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vistrel::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {}

void Gauge::setMinValue(int value)
{
    min_ = value;
    limitProgress();
}

void Gauge::setMaxValue(int value)
{
    max_ = value;
    limitProgress();
}

void Gauge::setProgress(int value)
{
    progress_ = value;
    limitProgress();
}

void Gauge::limitProgress()
{
    const int filledBefore = painted_;
    // Not std::clamp: the bounds may be crossed for a moment while they are set one by one.
    progress_ = std::max(min_, std::min(progress_, max_));
    // The poller sets the progress every millisecond; repaint only when the bar moves.
    if (filledHeight() != filledBefore) {
        update();
    }
}

double Gauge::filledFraction() const
{
    if (max_ <= min_) {
        return 0.0;
    }
    const double span = static_cast<double>(max_) - min_;
    return std::clamp((static_cast<double>(progress_) - min_) / span, 0.0, 1.0);
}

int Gauge::filledHeight() const
{
    return static_cast<int>(std::floor(filledFraction() * height()));
}

void Gauge::setBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void Gauge::setBarColor(const QColor& color)
{
    bar_ = color;
    update();
}

void Gauge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    const int filled = filledHeight();
    painted_ = filled;
    p.fillRect(QRect(0, height() - filled, width(), filled), bar_);
}

} // namespace vistrel::ui
