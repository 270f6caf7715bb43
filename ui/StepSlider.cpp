#include "ui/StepSlider.h"

#include <QPainter>
#include <algorithm>

namespace vistrel::ui {

namespace {

constexpr int defaultThumb = 16;
constexpr int rulerWidth = 16;

} // namespace

StepSlider::StepSlider(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(std::max(minimum, maximum)),
      m_value(std::clamp(0, m_minimum, m_maximum))
{
}

void StepSlider::setValue(int value)
{
    const int limited = std::clamp(value, m_minimum, m_maximum);
    if (limited != m_value) {
        m_value = limited;
        update();
    }
}

void StepSlider::setPictures(const QImage& thumb, const QImage& ruler)
{
    m_thumb = thumb;
    m_ruler = ruler;
    update();
}

void StepSlider::setEdgeSize(int pixels)
{
    m_edge = std::max(0, pixels);
    update();
}

QSize StepSlider::thumbSize() const
{
    return m_thumb.isNull() ? QSize(defaultThumb, defaultThumb) : m_thumb.size();
}

QPoint StepSlider::thumbCentre(int value) const
{
    const int v = std::clamp(value, m_minimum, m_maximum);
    const int thumb = thumbSize().height();
    const int travel = std::max(0, height() - 2 * m_edge - thumb);
    const int steps = std::max(1, m_maximum - m_minimum);
    const int y = m_edge + thumb / 2 + (m_maximum - v) * travel / steps;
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
    const QRect track((width() - rulerWidth) / 2, m_edge, rulerWidth, height() - 2 * m_edge);
    if (m_ruler.isNull()) {
        return;
    }
    const int end = std::min(m_ruler.height() / 2, std::min(rulerWidth / 2, track.height() / 2));
    const int w = m_ruler.width();
    const int h = m_ruler.height();
    painter.drawImage(QRect(track.left(), track.top(), track.width(), end), m_ruler,
                      QRect(0, 0, w, end));
    painter.drawImage(
        QRect(track.left(), track.top() + end, track.width(), track.height() - 2 * end), m_ruler,
        QRect(0, end, w, h - 2 * end));
    painter.drawImage(QRect(track.left(), track.bottom() - end + 1, track.width(), end), m_ruler,
                      QRect(0, h - end, w, end));
}

void StepSlider::paintPoints(QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int x = (width() + rulerWidth) / 2 + 4;
    for (int v = m_minimum; v <= m_maximum; ++v) {
        painter.drawRect(x, thumbCentre(v).y() - 1, 2, 2);
    }
}

void StepSlider::paintThumb(QPainter& painter) const
{
    const QSize size = thumbSize();
    const QPoint centre = thumbCentre(m_value);
    painter.drawImage(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2),
                      m_thumb);
}

} // namespace vistrel::ui
