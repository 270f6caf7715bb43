#include "ui/components/FrameStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace vistrel::ui {
namespace {

QImage withTransparentColour(const QImage& strip)
{
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        return image;
    }
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return image;
}

} // namespace

FrameStrip::FrameStrip(QWidget* parent) : QWidget(parent) {}

void FrameStrip::setStrip(const QImage& strip, int frameCount)
{
    strip_ = withTransparentColour(strip);
    frameCount_ = strip.isNull() ? 0 : std::max(0, frameCount);
    if (frame_ >= frameCount_) {
        frame_ = -1;
    }
    update();
}

QSize FrameStrip::frameSize() const
{
    if (frameCount_ == 0) {
        return {};
    }
    return {strip_.width() / frameCount_, strip_.height()};
}

void FrameStrip::setFrame(int frame)
{
    if (frame >= frameCount_) {
        return;
    }
    const int shown = frame < 0 ? -1 : frame;
    if (shown != frame_) {
        frame_ = shown;
        update();
    }
}

QImage FrameStrip::frameImage() const
{
    if (frame_ < 0) {
        return {};
    }
    const QSize size = frameSize();
    return strip_.copy(frame_ * size.width(), 0, size.width(), size.height());
}

void FrameStrip::paintEvent(QPaintEvent* /*event*/)
{
    if (frame_ < 0) {
        return;
    }
    const QSize size = frameSize();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), strip_, QRect(QPoint(frame_ * size.width(), 0), size));
}

void FrameStrip::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // so that the release comes here too
}

void FrameStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace vistrel::ui
