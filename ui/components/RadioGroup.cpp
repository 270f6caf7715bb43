#include "ui/components/RadioGroup.h"

#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace vistrel::ui {
namespace {

constexpr int kSideMargin = 8;

} // namespace

RadioGroup::RadioGroup(const QString& title, QWidget* parent) : GroupBox(title, parent) {}

void RadioGroup::setItems(const QStringList& items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], this);
        // The group keeps the selection itself, so "none" stays possible.
        radio->setAutoExclusive(false);
        connect(radio, &QRadioButton::toggled, this,
                [this, i](bool checked) { onButtonToggled(i, checked); });
        radio->show();
        m_buttons.append(radio);
    }
    m_index = std::min<int>(m_index, static_cast<int>(m_buttons.size()) - 1);
    showSelection();
    arrangeButtons();
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton* radio : m_buttons) {
        texts << radio->text();
    }
    return texts;
}

void RadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    arrangeButtons();
}

void RadioGroup::setItemIndex(int index)
{
    const int limited = std::clamp(index, -1, static_cast<int>(m_buttons.size()) - 1);
    if (limited == m_index) {
        return;
    }
    m_index = limited;
    showSelection();
    emit clicked();
}

QRadioButton* RadioGroup::button(int index) const
{
    return m_buttons.value(index, nullptr);
}

void RadioGroup::onButtonToggled(int index, bool checked)
{
    if (checked) {
        setItemIndex(index);
    } else if (index == m_index) {
        showSelection(); // a click on the selected item keeps it selected
    }
}

void RadioGroup::showSelection()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QSignalBlocker quiet(m_buttons[i]);
        m_buttons[i]->setChecked(i == m_index);
    }
}

void RadioGroup::arrangeButtons()
{
    if (m_buttons.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(m_buttons.size());
    const int rows = (count + m_columns - 1) / m_columns;
    const int top = fontMetrics().height() + 2;
    const int columnWidth = std::max(0, (width() - 2 * kSideMargin) / m_columns);
    const int rowHeight = std::max(0, (height() - top - 4) / rows);
    for (int i = 0; i < count; ++i) {
        m_buttons[i]->setGeometry(kSideMargin + (i / rows) * columnWidth,
                                  top + (i % rows) * rowHeight, columnWidth, rowHeight);
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    GroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::mousePressEvent(QMouseEvent* event)
{
    GroupBox::mousePressEvent(event);
    event->accept(); // so that the release comes here too
}

void RadioGroup::mouseReleaseEvent(QMouseEvent* event)
{
    GroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace vistrel::ui
