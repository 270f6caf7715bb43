#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel::ui {

// Shows one frame of a horizontal strip of equally wide frames, at its natural size in the
// top-left corner; it never animates. The colour of the strip's bottom-left pixel is
// transparent.
class FrameStrip : public QWidget
{
    Q_OBJECT

public:
    explicit FrameStrip(QWidget* parent = nullptr);

    // The strip's width must be a multiple of frameCount. Keeps the shown frame when it
    // still exists, otherwise shows none.
    void setStrip(const QImage& strip, int frameCount);
    int frameCount() const { return frameCount_; }
    QSize frameSize() const;

    // -1 when no frame is shown.
    int frame() const { return frame_; }
    // A negative frame shows none (-1); a frame past the last is refused and the shown frame
    // stays.
    void setFrame(int frame);

    // The shown frame with the transparent colour made transparent; null when none is shown.
    QImage frameImage() const { return shown_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void copyShownFrame();

    QImage strip_; // with the transparent colour already cleared
    QImage shown_; // the shown frame in full colour, what is painted
    int frameCount_ = 0;
    int frame_ = -1;
};

} // namespace vistrel::ui
