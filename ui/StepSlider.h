#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel::ui {

// A vertical slider drawn from a ruler and a thumb picture, maximum at the top, with a point
// at every position. It only shows a value: mouse, wheel and keys never move it and pass on
// to its parent.
class StepSlider : public QWidget
{
    Q_OBJECT

public:
    StepSlider(int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    // Limited to minimum..maximum.
    void setValue(int value);

    void setPictures(const QImage& thumb, const QImage& ruler);
    // Room left free at each end of the track.
    void setEdgeSize(int pixels);

    // Centre of the thumb when it stands at value, in this widget's coordinates.
    QPoint thumbCentre(int value) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintRuler(QPainter& painter) const;
    void paintPoints(QPainter& painter) const;
    void paintThumb(QPainter& painter) const;
    QSize thumbSize() const;

    int minimum_;
    int maximum_;
    int value_;
    int edge_ = 9;
    QImage thumb_;
    QImage ruler_;
};

} // namespace vistrel::ui
