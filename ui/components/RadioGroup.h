#pragma once

#include "ui/components/GroupBox.h"

#include <QList>
#include <QStringList>

class QRadioButton;

namespace vistrel::ui {

// A group box with one radio button per item, laid out in columns (filled top to bottom,
// then left to right), at most one selected.
class RadioGroup : public GroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(const QString& title = {}, QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    void setColumns(int columns);

    // The selected item, -1 for none.
    int itemIndex() const { return index_; }
    // Below -1 selects none, past the last item selects the last. Raises clicked() when the
    // selection changes.
    void setItemIndex(int index);

    QRadioButton* button(int index) const;

signals:
    // The selection changed (by the user or the program), or the group's own area was
    // clicked.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void arrangeButtons();
    void onButtonToggled(int index, bool checked);
    void showSelection();

    QList<QRadioButton*> buttons_;
    int columns_ = 1;
    int index_ = -1;
};

} // namespace vistrel::ui
