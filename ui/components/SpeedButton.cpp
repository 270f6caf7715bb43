/*
 * Draws a push button with an optional glyph and caption, and handles its mouse input itself. The
 * setters store a property and ask for a repaint, and contentSize supplies the measurements for
 * both the size hint and the painting. A left press starts tracking, moves update the pressed
 * look, and a release inside the button flips the toggle state, if enabled, before clicked() goes
 * out.
 */
#include "ui/components/SpeedButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace vistrel::ui {
namespace {

constexpr int kMargin = 4;

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QWidget(parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void SpeedButton::setCaption(const QString& caption)
{
    caption_ = caption;
    // The size hint depends on the content, so layouts have to ask for it again.
    updateGeometry();
    update();
}

void SpeedButton::setGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    updateGeometry();
    update();
}

void SpeedButton::setSpacing(int pixels)
{
    spacing_ = pixels;
    update();
}

void SpeedButton::setContentAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped; with neither left nor right set, paintEvent centres the content.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void SpeedButton::setCaptionColor(const QColor& color)
{
    captionColor_ = color;
    update();
}

void SpeedButton::setLinkStyle()
{
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setCaptionColor(Qt::blue);
    setCursor(Qt::PointingHandCursor);
}

void SpeedButton::setToggle(bool toggle)
{
    toggle_ = toggle;
    if (!toggle) {
        // Without this a button that was down would stay drawn sunken after it stops being a
        // toggle.
        setDown(false);
    }
}

void SpeedButton::setDown(bool down)
{
    // Keeps the rule that only a toggle button can be down. No clicked() is raised here.
    down_ = down && toggle_;
    update();
}

// Raises the signal alone: unlike a mouse click it leaves the toggle state as it is.
void SpeedButton::raiseClicked()
{
    emit clicked();
}

QSize SpeedButton::contentSize() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, caption_);
    // Spacing counts only between two parts. A 16-pixel glyph, spacing 4 and a 40-pixel caption
    // make 60 pixels, and sizeHint adds the margins to reach 68.
    const int gap = glyph_.isNull() || caption_.isEmpty() ? 0 : spacing_;
    return {glyph_.width() + gap + text.width(), std::max(glyph_.height(), text.height())};
}

QSize SpeedButton::sizeHint() const
{
    return contentSize() + QSize(2 * kMargin, 2 * kMargin);
}

void SpeedButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    QStyleOptionButton frame;
    frame.initFrom(this);
    const bool sunken = down_ || pressed_;
    frame.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    if (down_) {
        frame.state |= QStyle::State_On;
    }
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &p, this);

    const QSize content = contentSize();
    int x = (width() - content.width()) / 2;
    if (alignment_ & Qt::AlignLeft) {
        x = kMargin;
    } else if (alignment_ & Qt::AlignRight) {
        x = width() - kMargin - content.width();
    }
    const int shift = sunken ? 1 : 0; // the face moves with the press
    if (!glyph_.isNull()) {
        p.drawImage(QPoint(x + shift, (height() - glyph_.height()) / 2 + shift), glyph_);
        // From here on x is the left edge of the caption.
        x += glyph_.width() + (caption_.isEmpty() ? 0 : spacing_);
    }
    const QRect textRect(x + shift, shift, width() - x, height());
    // An invalid colour means that none was chosen, and the palette decides.
    p.setPen(captionColor_.isValid() ? captionColor_ : palette().color(QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

void SpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Two flags are needed: tracking_ lasts from press to release, while pressed_ drops whenever
    // the pointer leaves the button and returns with it.
    tracking_ = true;
    pressed_ = true;
    update();
}

void SpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        return;
    }
    const bool over = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge, not on every move.
    if (over != pressed_) {
        pressed_ = over;
        update();
    }
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_) {
        return;
    }
    tracking_ = false;
    pressed_ = false;
    // Released outside: the click is cancelled and the toggle state kept.
    if (!rect().contains(event->position().toPoint())) {
        update();
        return;
    }
    if (toggle_) {
        // Flipped before the signal, so that receivers already find the new state.
        down_ = !down_;
    }
    update();
    emit clicked();
}

} // namespace vistrel::ui
