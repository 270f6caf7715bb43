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
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void SpeedButton::setCaption(const QString& caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void SpeedButton::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

void SpeedButton::setSpacing(int pixels)
{
    m_spacing = pixels;
    update();
}

void SpeedButton::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void SpeedButton::setCaptionColor(const QColor& color)
{
    m_captionColor = color;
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
    m_toggle = toggle;
    if (!toggle) {
        setDown(false);
    }
}

void SpeedButton::setDown(bool down)
{
    m_down = down && m_toggle;
    update();
}

void SpeedButton::raiseClicked()
{
    emit clicked();
}

QSize SpeedButton::contentSize() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_caption);
    const int gap = m_glyph.isNull() || m_caption.isEmpty() ? 0 : m_spacing;
    return {m_glyph.width() + gap + text.width(), std::max(m_glyph.height(), text.height())};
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
    const bool sunken = m_down || m_pressed;
    frame.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    if (m_down) {
        frame.state |= QStyle::State_On;
    }
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &p, this);

    const QSize content = contentSize();
    int x = (width() - content.width()) / 2;
    if (m_alignment & Qt::AlignLeft) {
        x = kMargin;
    } else if (m_alignment & Qt::AlignRight) {
        x = width() - kMargin - content.width();
    }
    const int shift = sunken ? 1 : 0; // the face moves with the press
    if (!m_glyph.isNull()) {
        p.drawImage(QPoint(x + shift, (height() - m_glyph.height()) / 2 + shift), m_glyph);
        x += m_glyph.width() + (m_caption.isEmpty() ? 0 : m_spacing);
    }
    const QRect textRect(x + shift, shift, width() - x, height());
    p.setPen(m_captionColor.isValid() ? m_captionColor : palette().color(QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void SpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = true;
    m_pressed = true;
    update();
}

void SpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        return;
    }
    const bool over = rect().contains(event->position().toPoint());
    if (over != m_pressed) {
        m_pressed = over;
        update();
    }
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_tracking) {
        return;
    }
    m_tracking = false;
    m_pressed = false;
    if (!rect().contains(event->position().toPoint())) {
        update();
        return;
    }
    if (m_toggle) {
        m_down = !m_down;
    }
    update();
    emit clicked();
}

} // namespace vistrel::ui
