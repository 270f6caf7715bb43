/*
 * Paints four menu pictures, each on its own transparent canvas with antialiasing on. Shapes are
 * layered from back to front, so the order of the draw calls decides what covers what. The wrench
 * and hammer share one painter, and the wrench has to come first because cutting its jaw erases
 * whatever is already on the canvas there.
 */
#include "ui/pictures/Canvas.h"
#include "ui/pictures/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vistrel::ui::pictures {
namespace {

void paintWrench(QPainter& p)
{
    // Handle from the lower left to the jaw at the upper right.
    p.setPen(QPen(QColor(96, 96, 104), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 27), QPointF(20, 12));
    // Open jaw: a ring with a notch facing away from the handle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 104));
    p.drawEllipse(QPointF(23, 9), 6.5, 6.5);
    p.setBrush(Qt::transparent);
    // Clear mode makes the covered pixels transparent whatever the brush colour, which cuts the
    // notch and the hole out of the disc instead of painting over it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawPolygon(QPolygonF({QPointF(23, 9), QPointF(32, 4), QPointF(28, 0)}));
    p.drawEllipse(QPointF(23, 9), 2.2, 2.2);
    // Back to normal painting; otherwise the hammer drawn next would erase too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void paintHammer(QPainter& p)
{
    p.setPen(QPen(QColor(150, 90, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(27, 28), QPointF(11, 12)); // wooden handle
    // The shift and rotation apply to the head alone. Turned by -45 degrees, its long side runs
    // from about (4, 15) to (14, 5), at right angles to the handle.
    p.save();
    p.translate(9, 10);
    p.rotate(-45);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(QRectF(-7, -3, 14, 6)); // steel head across the handle
    p.restore();
}

} // namespace

QImage menuWrenchHammer()
{
    QImage image = transparentCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintWrench(p);
    paintHammer(p);
    return image;
}

QImage menuSlider()
{
    QImage image = transparentCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    // Seven ticks, at y 4 to 28; the added 0.5 centres the one-pixel pen on a pixel row, which
    // keeps the lines sharp.
    for (int y = 4; y <= 28; y += 4) {
        p.drawLine(QPointF(22, y + 0.5), QPointF(26, y + 0.5)); // scale ticks
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(13, 2, 4, 28), 2, 2); // groove
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(255, 0, 0));
    // Centred on the groove at x 15 and drawn last, so it covers the groove and the left end of
    // the middle tick.
    p.drawRoundedRect(QRectF(7.5, 12.5, 15, 7), 2, 2); // knob
    return image;
}

QImage menuInfo()
{
    QImage image = transparentCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 2.5, 27, 21), 8, 8);
    QPainterPath tail;
    tail.addPolygon(QPolygonF({QPointF(8, 20), QPointF(7, 30), QPointF(16, 21)}));
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(255, 255, 225));
    // Uniting the two paths gives one outline; drawn separately, a line would cross the place
    // where the tail joins the bubble.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 200));
    p.drawEllipse(QPointF(16, 7.5), 2, 2);           // dot of the "i"
    p.drawRoundedRect(QRectF(14, 11, 4, 9.5), 1, 1); // stem of the "i"
    return image;
}

QImage menuExitDoor()
{
    QImage image = transparentCanvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 32, 0), 1));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(3.5, 1.5, 9, 13)); // frame with the dark opening
    p.setBrush(QColor(176, 112, 48));
    // The hinge side shares the frame's left edge, while the free edge sits lower and stops at x
    // 9.5, leaving the dark opening visible up to 12.5.
    p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9.5, 3.5), QPointF(9.5, 15.5),
                             QPointF(3.5, 14.5)})); // the door swung open
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(QPointF(8, 9), 0.9, 0.9); // knob
    return image;
}

} // namespace vistrel::ui::pictures
