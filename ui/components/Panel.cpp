/*
 * Draws one-pixel bevels from the palette's dark and light colours, as rings around a panel or as
 * a separate two-row line. The panel paints its outer ring first and then the inner one within it,
 * and reports a left click when the button is released inside its area.
 */
#include "ui/components/Panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace vistrel::ui {
namespace {

// One bevel ring just inside `r`: lowered means shadow on top and left, highlight on
// bottom and right; raised the other way round.
void drawBevel(QPainter& p, const QRect& r, Panel::Bevel bevel, const QPalette& palette)
{
    if (bevel == Panel::Bevel::None) {
        return;
    }
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    const bool lowered = bevel == Panel::Bevel::Lowered;
    p.setPen(lowered ? shadow : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The second pair is drawn over the first, so the top right and bottom left corner pixels take
    // this colour.
    p.setPen(lowered ? light : shadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

Panel::Panel(QWidget* parent) : QWidget(parent) {}

void Panel::setBevels(Bevel outer, Bevel inner)
{
    outer_ = outer;
    inner_ = inner;
    update();
}

int Panel::bevelWidth() const
{
    // Must agree with paintEvent, where an absent bevel takes no room: two bevels give 2, either
    // one alone gives 1.
    return (outer_ != Bevel::None ? 1 : 0) + (inner_ != Bevel::None ? 1 : 0);
}

void Panel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    QRect ring = rect();
    drawBevel(p, ring, outer_, palette());
    if (outer_ != Bevel::None) {
        // Without an outer bevel the ring is not shrunk, and the inner one lies on the widget's
        // edge.
        ring.adjust(1, 1, -1, -1);
    }
    drawBevel(p, ring, inner_, palette());
}

void Panel::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // so that the release comes here too
}

void Panel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

BevelLine::BevelLine(QWidget* parent) : QWidget(parent) {}

void BevelLine::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // The end point is part of the line, hence width() - 1. The widget needs a height of 2 for
    // both rows to show.
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 1, width() - 1, 1);
}

} // namespace vistrel::ui
