/*
 * Manages a set of radio buttons whose selection is held in one index, with -1 for none. The
 * buttons only mirror that index: a user's click arrives through onButtonToggled, goes to
 * setItemIndex, and showSelection then writes the state back to every button. Layout is recomputed
 * by arrangeButtons whenever the items, the columns or the size change.
 */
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
    qDeleteAll(buttons_);
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], this);
        // The group keeps the selection itself, so "none" stays possible.
        radio->setAutoExclusive(false);
        connect(radio, &QRadioButton::toggled, this,
                [this, i](bool checked) { onButtonToggled(i, checked); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        radio->show();
        buttons_.append(radio);
    }
    // Keeps the selection where it can: with item 2 selected, a new list of two items selects item
    // 1, and an empty list gives -1. No clicked() is raised for this.
    index_ = std::min<int>(index_, static_cast<int>(buttons_.size()) - 1);
    showSelection();
    arrangeButtons();
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton* radio : buttons_) {
        texts << radio->text();
    }
    return texts;
}

void RadioGroup::setColumns(int columns)
{
    // At least one, since arrangeButtons divides by it.
    columns_ = std::max(1, columns);
    arrangeButtons();
}

void RadioGroup::setItemIndex(int index)
{
    // With no items both limits are -1, so any index means none.
    const int limited = std::clamp(index, -1, static_cast<int>(buttons_.size()) - 1);
    if (limited == index_) {
        return;
    }
    // Set before showSelection, which reads it, and before the signal, so that receivers see the
    // new selection.
    index_ = limited;
    showSelection();
    emit clicked();
}

QRadioButton* RadioGroup::button(int index) const
{
    // Null when the index is out of range, -1 included.
    return buttons_.value(index, nullptr);
}

void RadioGroup::onButtonToggled(int index, bool checked)
{
    if (checked) {
        setItemIndex(index);
    } else if (index == index_) {
        showSelection(); // a click on the selected item keeps it selected
    }
}

void RadioGroup::showSelection()
{
    for (int i = 0; i < buttons_.size(); ++i) {
        // Without the blocker setChecked would raise toggled and re-enter onButtonToggled halfway
        // through the update.
        const QSignalBlocker quiet(buttons_[i]);
        buttons_[i]->setChecked(i == index_);
    }
}

void RadioGroup::arrangeButtons()
{
    if (buttons_.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(buttons_.size());
    // Rounded up: five items in two columns give (5 + 1) / 2 = 3 rows, so item 3 starts the second
    // column.
    const int rows = (count + columns_ - 1) / columns_;
    const int top = fontMetrics().height() + 2;
    const int columnWidth = std::max(0, (width() - 2 * kSideMargin) / columns_);
    const int rowHeight = std::max(0, (height() - top - 4) / rows);
    for (int i = 0; i < count; ++i) {
        buttons_[i]->setGeometry(kSideMargin + (i / rows) * columnWidth,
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
    // Accepted after the base call, because the base handler may ignore the event.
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
