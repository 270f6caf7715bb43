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
    m_strip = withTransparentColour(strip);
    m_frameCount = strip.isNull() ? 0 : std::max(0, frameCount);
    if (m_frame >= m_frameCount) {
        m_frame = -1;
    }
    update();
}

QSize FrameStrip::frameSize() const
{
    if (m_frameCount == 0) {
        return {};
    }
    return {m_strip.width() / m_frameCount, m_strip.height()};
}

void FrameStrip::setFrame(int frame)
{
    if (frame >= m_frameCount) {
        return;
    }
    const int shown = frame < 0 ? -1 : frame;
    if (shown != m_frame) {
        m_frame = shown;
        update();
    }
}

QImage FrameStrip::frameImage() const
{
    if (m_frame < 0) {
        return {};
    }
    const QSize size = frameSize();
    return m_strip.copy(m_frame * size.width(), 0, size.width(), size.height());
}

void FrameStrip::paintEvent(QPaintEvent* /*event*/)
{
    if (m_frame < 0) {
        return;
    }
    const QSize size = frameSize();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_strip, QRect(QPoint(m_frame * size.width(), 0), size));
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
