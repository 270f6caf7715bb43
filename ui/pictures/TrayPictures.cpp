#include "ui/pictures/Canvas.h"
#include "ui/pictures/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vistrel::ui::pictures {
namespace {

const QColor kEyeBlue(0, 0, 255);

// Almond outline of an eye, centred in a 32 x 32 picture.
QPainterPath almond(double halfWidth, double halfHeight)
{
    const QPointF left(16 - halfWidth, 16);
    const QPointF right(16 + halfWidth, 16);
    QPainterPath path(left);
    path.quadTo(QPointF(16, 16 - 2 * halfHeight), right);
    path.quadTo(QPointF(16, 16 + 2 * halfHeight), left);
    return path;
}

// An open eye: white almond with a blue rim, blue iris and black pupil; the iris sits
// `look` pixels right of the centre (negative: left).
void paintOpenEye(QPainter& p, double halfWidth, double halfHeight, double look)
{
    const QPainterPath eye = almond(halfWidth, halfHeight);
    p.setPen(QPen(kEyeBlue, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.save();
    p.setClipPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kEyeBlue);
    p.drawEllipse(QPointF(16 + look, 16), halfHeight, halfHeight);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16 + look, 16), halfHeight / 2.5, halfHeight / 2.5);
    p.restore();
}

void paintBlackDisc(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(1, 1, 30, 30));
}

void paintOpenEyeIcon(QPainter& p, double look)
{
    paintBlackDisc(p);
    paintOpenEye(p, 12, 6.5, look);
}

// Drawn on a 32 x 32 grid and scaled, so the program's icon at any size is the same picture.
QImage openEyeIcon(double look, int size = 32)
{
    QImage image = transparentCanvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    paintOpenEyeIcon(p, look);
    return image;
}

} // namespace

QImage trayClosedEye()
{
    QImage image = transparentCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBlackDisc(p);
    QPainterPath lid(QPointF(4, 15));
    lid.quadTo(QPointF(16, 24), QPointF(28, 15));
    p.setPen(QPen(kEyeBlue, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
    return image;
}

std::array<QImage, 4> trayOpenEyeFrames()
{
    constexpr double kLook = 5;
    return {openEyeIcon(0), openEyeIcon(-kLook), openEyeIcon(0), openEyeIcon(kLook)};
}

QImage applicationIcon(int size)
{
    return openEyeIcon(0, size);
}

void paintApplicationIcon(QPainter& painter)
{
    paintOpenEyeIcon(painter, 0);
}

QImage menuOpenEye()
{
    QImage image = transparentCanvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintOpenEye(p, 14, 8, 0);
    return image;
}

} // namespace vistrel::ui::pictures
