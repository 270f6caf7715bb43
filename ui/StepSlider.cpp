/*
 * Draws a vertical slider and keeps its value within fixed limits. The setters store their input
 * and ask for a repaint; paintEvent then draws ruler, points and thumb in that order, so the thumb
 * lies on top. Points and thumb both take their height from thumbCentre, which keeps them aligned.
 */
#include "ui/StepSlider.h"

#include <QPainter>
#include <algorithm>

namespace vistrel::ui {

namespace {

constexpr int defaultThumb = 16;
constexpr int rulerWidth = 16;

} // namespace

// A maximum below the minimum is raised to it. The value starts at 0 or at the nearest limit: a
// range of 3..9 starts at 3.
StepSlider::StepSlider(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)),
      value_(std::clamp(0, minimum_, maximum_))
{
}

void StepSlider::setValue(int value)
{
    const int limited = std::clamp(value, minimum_, maximum_);
    if (limited != value_) {
        value_ = limited;
        update();
    }
}

void StepSlider::setPictures(const QImage& thumb, const QImage& ruler)
{
    thumb_ = thumb;
    ruler_ = ruler;
    update();
}

void StepSlider::setEdgeSize(int pixels)
{
    edge_ = std::max(0, pixels);
    update();
}

QSize StepSlider::thumbSize() const
{
    return thumb_.isNull() ? QSize(defaultThumb, defaultThumb) : thumb_.size();
}

QPoint StepSlider::thumbCentre(int value) const
{
    const int v = std::clamp(value, minimum_, maximum_);
    const int thumb = thumbSize().height();
    const int travel = std::max(0, height() - 2 * edge_ - thumb);
    // At least 1, so a range of a single value does not divide by zero.
    const int steps = std::max(1, maximum_ - minimum_);
    // Multiplied before dividing, so rounding loses less than a pixel. With height 345, edge 9, a
    // 16 pixel thumb and -6..6, travel is 311 and value 0 lands at 9 + 8 + 6 * 311 / 12 = 172.
    const int y = edge_ + thumb / 2 + (maximum_ - v) * travel / steps;
    return {width() / 2, y};
}

void StepSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRuler(painter);
    paintPoints(painter);
    paintThumb(painter);
}

// The ruler picture's rounded ends are kept as drawn and only its middle is stretched.
void StepSlider::paintRuler(QPainter& painter) const
{
    const QRect track((width() - rulerWidth) / 2, edge_, rulerWidth, height() - 2 * edge_);
    if (ruler_.isNull()) {
        return;
    }
    // At most 8 pixels, and no more than half the picture or half the track, so the two ends
    // cannot overlap.
    const int end = std::min(ruler_.height() / 2, std::min(rulerWidth / 2, track.height() / 2));
    const int w = ruler_.width();
    const int h = ruler_.height();
    painter.drawImage(QRect(track.left(), track.top(), track.width(), end), ruler_,
                      QRect(0, 0, w, end));
    painter.drawImage(
        QRect(track.left(), track.top() + end, track.width(), track.height() - 2 * end), ruler_,
        QRect(0, end, w, h - 2 * end));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    painter.drawImage(QRect(track.left(), track.bottom() - end + 1, track.width(), end), ruler_,
                      QRect(0, h - end, w, end));
}

void StepSlider::paintPoints(QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int x = (width() + rulerWidth) / 2 + 4;
    for (int v = minimum_; v <= maximum_; ++v) {
        painter.drawRect(x, thumbCentre(v).y() - 1, 2, 2);
    }
}

void StepSlider::paintThumb(QPainter& painter) const
{
    const QSize size = thumbSize();
    const QPoint centre = thumbCentre(value_);
    painter.drawImage(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2),
                      thumb_);
}

} // namespace vistrel::ui
