#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace vistrel::ui {

class SpinEditLine;
class TypedTextValidator;

// Integer field with up/down buttons. Unlike a spin box it lets the user type any
// integer: a typed value outside the range is what readers get until the focus moves away
// from the field within its window, or the field is hidden, when it is replaced by the
// nearer bound; a switch to another window keeps it. Values set by the program are
// limited at once. Only digits and '+'/'-' can be typed; other characters are refused
// with a beep.
class SpinEdit : public QWidget
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // The integer written in the text; text that is not an integer (empty, a lone sign,
    // "1-2") reads as the minimum. Magnitudes beyond kMaxMagnitude read as that bound.
    int value() const;
    // Limits to the range and writes the decimal text; raises changed() only when the
    // text differs from what the field shows.
    void setValue(int value);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // A maximum below the minimum is taken as the minimum. A current value outside the new
    // range is limited to it.
    void setRange(int minimum, int maximum);
    int step() const { return step_; }
    void setStep(int step);
    // The most characters the user can type, 0 for no limit. Text the program sets is
    // never cut.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    QString text() const;
    QLineEdit* lineEdit() const;

    // Large enough for any field, small enough that sums and differences of two readings
    // stay within int.
    static constexpr int kMaxMagnitude = 999'999'999;

public slots:
    void stepUp();
    void stepDown();

signals:
    // Every change of the text, typed or set by the program, synchronously: a handler
    // that corrects the field runs again, nested, for the corrected text.
    void changed();
    // A click with the left mouse button into the text.
    void clicked();
    // A key pressed in the field, before the key takes effect.
    void keyPressed(int key);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class SpinEditLine;

    void stepBy(int steps);
    void writeText(const QString& text);
    void limitToRange();
    void onTextChanged(const QString& text);

    SpinEditLine* line_;
    TypedTextValidator* validator_;
    QToolButton* up_;
    QToolButton* down_;
    // The text's number, kept from its last change: the poller reads values every
    // millisecond and parsing the text each time would cost more than the read.
    std::optional<int> parsed_;
    int minimum_ = 0;
    int maximum_ = 100;
    int step_ = 1;
    int maxLength_ = 0;
};

} // namespace vistrel::ui
