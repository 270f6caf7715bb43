#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

namespace vistrel::ui {

// A rectangle or a circle filling the widget (the circle is the largest one centred in
// it). With a clear brush (Qt::NoBrush) what lies below shows through. The whole widget
// takes mouse presses.
class Shape : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Rectangle,
        Circle
    };

    explicit Shape(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QBrush brush() const { return m_brush; }
    void setBrush(const QBrush& brush);
    QPen pen() const { return m_pen; }
    void setPen(const QPen& pen);
    // Keeps the pen's width and style.
    void setPenColor(const QColor& color);

signals:
    // Any mouse button pressed on the shape.
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
    QBrush m_brush{Qt::white};
    QPen m_pen{Qt::black, 1};
};

} // namespace vistrel::ui
