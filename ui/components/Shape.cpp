#include "ui/components/Shape.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vistrel::ui {

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {}

void Shape::setBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

void Shape::setPen(const QPen& pen)
{
    m_pen = pen;
    update();
}

void Shape::setPenColor(const QColor& color)
{
    // Set on every poll; repaint only on a real change.
    if (m_pen.color() != color) {
        m_pen.setColor(color);
        update();
    }
}

void Shape::paintEvent(QPaintEvent* /*event*/)
{
    const int side = m_kind == Kind::Circle ? std::min(width(), height()) : 0;
    const QSize size = m_kind == Kind::Circle ? QSize(side, side) : this->size();
    if (size.isEmpty()) {
        return;
    }
    // Keep the pen inside the widget: a pen of width w covers w pixels inward.
    const qreal inset = std::max<qreal>(m_pen.widthF(), 1) / 2;
    const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    const QRectF outline = QRectF(origin, QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    QPainter p(this);
    p.setPen(m_pen);
    p.setBrush(m_brush);
    if (m_kind == Kind::Circle) {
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
