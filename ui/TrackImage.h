#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace vistrel::ui {

// The XY indicator's drawing surface: a kept image that the head's track accumulates in,
// one segment per poll, and a pen position where the track continues. Only clear() redraws
// the whole image; the widget repaints just the rows and columns a segment touched.
class TrackImage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 256;

    explicit TrackImage(QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    QPoint penPosition() const { return pen_; }

    // White field with a black frame and the dotted grey centre cross; the pen stays where
    // it was, so a track continues from its last point.
    void clear();
    // Moves the pen without drawing.
    void moveTo(QPoint point);
    // Draws a black line from the pen to the point; the pen ends there.
    void lineTo(QPoint point);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    QPoint pen_;
    bool pressed_ = false;
};

} // namespace vistrel::ui
