#include "ui/components/Shape.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vistrel::ui {

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

void Shape::setBrush(const QBrush& brush)
{
    brush_ = brush;
    update();
}

void Shape::setPen(const QPen& pen)
{
    pen_ = pen;
    update();
}

void Shape::setPenColor(const QColor& color)
{
    // Set on every poll; repaint only on a real change.
    if (pen_.color() != color) {
        pen_.setColor(color);
        update();
    }
}

void Shape::paintEvent(QPaintEvent* /*event*/)
{
    const int side = kind_ == Kind::Circle ? std::min(width(), height()) : 0;
    const QSize size = kind_ == Kind::Circle ? QSize(side, side) : this->size();
    if (size.isEmpty()) {
        return;
    }
    // Keep the pen inside the widget: a pen of width w covers w pixels inward.
    const qreal inset = std::max<qreal>(pen_.widthF(), 1) / 2;
    // Centred on whole pixels, so the outline is drawn as crisply as the edges of the widget.
    const QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    const QRectF outline =
        QRectF(QPointF(origin), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    QPainter p(this);
    p.setPen(pen_);
    p.setBrush(brush_);
    if (kind_ == Kind::Circle) {
        p.drawEllipse(outline);
    } else {
        p.drawRect(outline);
    }
}

void Shape::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button());
}

} // namespace vistrel::ui
