#include "ui/components/FrameStrip.h"

#include <QList>
#include <QMouseEvent>
#include <QPainter>

namespace vistrel::ui {
namespace {

// The strip with the colour of its bottom-left pixel made transparent. A strip of at most
// 256 colours (every picture here holds a handful) is kept at a byte per pixel with an exact
// colour table, a quarter of full colour: the strip lives for the whole run, the shown frame
// is copied out in full colour.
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
    QList<QRgb> table;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* indices = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            qsizetype index = table.indexOf(line[x]);
            if (index < 0) {
                if (table.size() == 256) {
                    return image; // too many colours: kept in full colour
                }
                index = table.size();
                table.append(line[x]);
            }
            indices[x] = static_cast<uchar>(index);
        }
    }
    indexed.setColorTable(table);
    return indexed;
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
    copyShownFrame();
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
        copyShownFrame();
        update();
    }
}

void FrameStrip::copyShownFrame()
{
    if (frame_ < 0) {
        shown_ = QImage();
        return;
    }
    const QSize size = frameSize();
    shown_ = strip_.copy(frame_ * size.width(), 0, size.width(), size.height())
                 .convertToFormat(QImage::Format_ARGB32);
}

void FrameStrip::paintEvent(QPaintEvent* /*event*/)
{
    if (shown_.isNull()) {
        return;
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), shown_);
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
