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

    Kind kind() const { return kind_; }
    QBrush brush() const { return brush_; }
    void setBrush(const QBrush& brush);
    QPen pen() const { return pen_; }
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
    Kind kind_;
    QBrush brush_{Qt::white};
    QPen pen_{Qt::black, 1};
};

} // namespace vistrel::ui
