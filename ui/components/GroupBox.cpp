/*
 * Paints a group box whose frame line passes through the middle of the caption. The painter takes
 * its geometry from the same two functions that callers can query, so what is drawn and what is
 * reported stay in step.
 */
#include "ui/components/GroupBox.h"

#include <QPainter>

namespace vistrel::ui {

namespace {

constexpr int kCaptionLeft = 8;

} // namespace

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

int GroupBox::frameTop() const
{
    // A 16-pixel font height gives 7, so the shadow and highlight rows, 7 and 8, straddle the
    // middle.
    return fontMetrics().height() / 2 - 1;
}

QRect GroupBox::captionRect() const
{
    if (title().isEmpty()) {
        return {};
    }
    const QFontMetrics metrics = fontMetrics();
    return {kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height()};
}

void GroupBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const QRect frame(0, frameTop(), width(), height() - frameTop());
    // Highlight one pixel right and down of the shadow: an etched line.
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.adjusted(1, 1, -1, -1));
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame.adjusted(0, 0, -2, -2));
    const QRect caption = captionRect();
    if (!caption.isEmpty()) {
        // Painted after the frame, since this fill is what cuts the gap in its top line.
        p.fillRect(caption, palette().color(backgroundRole()));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
    }
}

} // namespace vistrel::ui
