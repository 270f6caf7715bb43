#pragma once

#include <QWidget>

namespace vistrel::ui {

// A plain area framed by up to two one-pixel bevels, outer and inner, each lowered,
// raised or absent. Children are placed inside it freely; with both bevels lowered the
// client area starts at (2, 2).
class Panel : public QWidget
{
    Q_OBJECT

public:
    enum class Bevel
    {
        None,
        Lowered,
        Raised
    };

    explicit Panel(QWidget* parent = nullptr);

    void setBevels(Bevel outer, Bevel inner);
    // Pixels taken by the bevels on each side.
    int bevelWidth() const;

signals:
    // A left click on the panel itself (its bevel or any part not covered by a child).
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Bevel outer_ = Bevel::None;
    Bevel inner_ = Bevel::None;
};

// A two-pixel horizontal line sunk into the surface: shadow above, highlight below.
class BevelLine : public QWidget
{
    Q_OBJECT

public:
    explicit BevelLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vistrel::ui
