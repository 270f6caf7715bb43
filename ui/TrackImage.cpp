#include "ui/TrackImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace vistrel::ui {

namespace {

const QColor kCrossGrey(128, 128, 128);

} // namespace

// Black, white and the cross's grey are all the image ever holds: grey levels take a quarter
// of the bytes of colour, and the image is kept for the whole run.
TrackImage::TrackImage(QWidget* parent)
    : QWidget(parent), m_image(kSize, kSize, QImage::Format_Grayscale8)
{
    setFixedSize(kSize, kSize);
    // The image covers every pixel; nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image.fill(Qt::white);
}

void TrackImage::clear()
{
    QPainter painter(&m_image);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, kSize - 1, kSize - 1);
    painter.setPen(QPen(kCrossGrey, 1, Qt::DotLine));
    const int half = kSize / 2;
    painter.drawLine(0, half, kSize, half);
    painter.drawLine(half, 0, half, kSize);
    painter.end();
    update();
}

void TrackImage::moveTo(QPoint point)
{
    m_pen = point;
}

void TrackImage::lineTo(QPoint point)
{
    if (point == m_pen) {
        return; // a line of no length draws nothing
    }
    QPainter painter(&m_image);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawLine(m_pen, point);
    painter.end();
    // Coalesced with every other change until the next frame; nothing while hidden.
    update(QRect(m_pen, point).normalized().adjusted(-1, -1, 1, 1));
    m_pen = point;
}

void TrackImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

void TrackImage::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TrackImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        emit clicked();
    }
}

} // namespace vistrel::ui
