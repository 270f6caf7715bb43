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
    : QWidget(parent), image_(kSize, kSize, QImage::Format_Grayscale8)
{
    setFixedSize(kSize, kSize);
    // The image covers every pixel; nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::white);
}

void TrackImage::clear()
{
    QPainter painter(&image_);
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
    pen_ = point;
}

void TrackImage::lineTo(QPoint point)
{
    if (point == pen_) {
        return; // a line of no length draws nothing
    }
    QPainter painter(&image_);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawLine(pen_, point);
    painter.end();
    // Coalesced with every other change until the next frame; nothing while hidden.
    update(QRect(pen_, point).normalized().adjusted(-1, -1, 1, 1));
    pen_ = point;
}

void TrackImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

void TrackImage::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void TrackImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit clicked();
    }
}

} // namespace vistrel::ui
