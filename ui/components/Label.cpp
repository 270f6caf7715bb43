/*
 * Shows plain text anchored to the top edge and reports a left click when the button is released
 * inside the label.
 */
#include "ui/components/Label.h"

#include <QMouseEvent>

namespace vistrel::ui {

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Keeps Qt from detecting markup, so tags in a text appear as written.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setHorizontalAlignment(Qt::Alignment alignment)
{
    // The mask drops any vertical flag passed in, which would otherwise compete with the top
    // anchor.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void Label::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Label::setLinkStyle()
{
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void Label::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // so that the release comes here too
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace vistrel::ui
