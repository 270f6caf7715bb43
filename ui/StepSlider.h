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

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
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

    int m_minimum;
    int m_maximum;
    int m_value;
    int m_edge = 9;
    QImage m_thumb;
    QImage m_ruler;
};

} // namespace vistrel::ui
