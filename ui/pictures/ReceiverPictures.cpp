/*
 * Paints the red triangles, slider thumb and ruler on transparent canvases; one helper serves both
 * triangle directions, and the thumb and ruler are both centred on x 8.
 */
#include "ui/pictures/Canvas.h"
#include "ui/pictures/Pictures.h"

#include <QPainter>
#include <QPolygon>
#include <QRadialGradient>

namespace vistrel::ui::pictures {
namespace {

QImage triangle(bool up)
{
    QImage image = transparentCanvas(20, 13);
    QPainter p(&image);
    p.setPen(QColor(128, 0, 0));
    p.setBrush(QColor(255, 0, 0));
    // Swapping rows 1 and 11 mirrors the triangle about row 6, the middle of the 13 rows.
    const int apex = up ? 1 : 11;
    const int base = up ? 11 : 1;
    p.drawPolygon(QPolygon({QPoint(10, apex), QPoint(17, base), QPoint(3, base)}));
    return image;
}

} // namespace

QImage receiverUpTriangle()
{
    return triangle(true);
}

QImage receiverDownTriangle()
{
    return triangle(false);
}

QImage sliderThumb()
{
    QImage image = transparentCanvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.setBrush(Qt::black);
    // The two-pixel pen straddles this outline, so the rim reaches exactly to the picture's edges,
    // 0 and 16.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QRadialGradient shine(QPointF(5.5, 5.5), 3.5);
    shine.setColorAt(0, QColor(255, 255, 0));
    // The same yellow at zero alpha, reached at the edge of the highlight's circle, so it fades
    // into the knob.
    shine.setColorAt(1, QColor(255, 255, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QRectF(2, 2, 7, 7));
    return image;
}

QImage sliderRuler()
{
    QImage image = transparentCanvas(16, 256);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The corner radius is half the bar's width of 6, which makes the ends half circles.
    p.drawRoundedRect(QRectF(5, 0, 6, 256), 3, 3);
    return image;
}

} // namespace vistrel::ui::pictures
