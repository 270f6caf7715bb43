#pragma once

#include <QGroupBox>

namespace vistrel::ui {

// A group box drawn the way its children are placed: an etched frame whose top line runs
// through the middle of the caption's line, broken by the caption at x = 8, so that
// children placed from the caption's line down sit inside the frame. Styles put the caption
// above the frame instead and draw the frame's top line through the first row of children.
class GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit GroupBox(QWidget* parent = nullptr);
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);

    // The y of the frame's top line (its shadow; the highlight lies one pixel below).
    int frameTop() const;
    // Where the caption is drawn: empty without a caption.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vistrel::ui
