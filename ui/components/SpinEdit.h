#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

namespace vistrel::ui {

class SpinEditLine;
class TypedTextValidator;

// Integer field with up/down buttons. Typing is free: the text may pass through any
// integer on its way (the first digit of 40000 is 4), so readers keep the last finished
// value until the edit is finished by Enter, the focus leaving the field (another window
// included), the field being hidden, the arrows, the buttons or the wheel. Then the typed
// value is limited to the range and taken, in one change. Values set by the program are
// limited and taken at once. Only digits and '+'/'-' can be typed; other characters are
// refused with a beep.
class SpinEdit : public QWidget
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // The integer of the text when the last edit was finished; text that is not an integer
    // (empty, a lone sign, "1-2") reads as the minimum. Magnitudes beyond kMaxMagnitude
    // read as that bound.
    int value() const;
    // Limits to the range and writes the decimal text, dropping an unfinished edit; raises
    // changed() only when the value read differs from before.
    void setValue(int value);
    // Takes the typed text, if the user is editing: a number outside the range is replaced
    // by the nearer bound; text that is no number stays and reads as the minimum.
    void finishEditing();
    // The user has typed since the last value was taken.
    bool editing() const { return editing_; }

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
    // Every change of the value, set by the program or a finished edit, synchronously: a
    // handler that corrects the field runs again, nested, for the corrected value.
    void changed();
    // A click with the left mouse button into the text.
    void clicked();
    // A key pressed in the field, before the key takes effect.
    void keyPressed(int key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class SpinEditLine;

    void stepBy(int steps);
    void writeText(const QString& text);
    void takeText();

    SpinEditLine* line_;
    TypedTextValidator* validator_;
    QToolButton* up_;
    QToolButton* down_;
    // The number of the text last taken: the poller reads values every millisecond and
    // parsing the text each time would cost more than the read.
    std::optional<int> parsed_;
    bool editing_ = false;
    // Wheel turns below one notch, kept until they add up to one.
    int wheelDelta_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int step_ = 1;
    int maxLength_ = 0;
};

} // namespace vistrel::ui
