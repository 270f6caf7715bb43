#pragma once

#include <QColor>
#include <QWidget>

namespace vistrel::ui {

// Vertical bar gauge filled from the bottom. The progress is kept inside the range
// (below it: empty, above it: full). The bounds may be set one at a time in any order:
// while the maximum is not above the minimum the bar shows empty and nothing fails.
class Gauge : public QWidget
{
    Q_OBJECT

public:
    explicit Gauge(QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    // The progress as limited to the range when it or the range was last set.
    int progress() const { return progress_; }
    void setMinValue(int value);
    void setMaxValue(int value);
    void setProgress(int value);

    // Part of the bar that is filled, 0..1.
    double filledFraction() const;
    // Filled rows, counted from the bottom.
    int filledHeight() const;

    void setBackgroundColor(const QColor& color);
    void setBarColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void limitProgress();

    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    int painted_ = -1; // filled rows at the last paint
    QColor background_ = Qt::white;
    QColor bar_ = Qt::black;
};

} // namespace vistrel::ui
