#include "ui/components/SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace vistrel::ui {
namespace {

constexpr int kButtonWidth = 15;

bool typeable(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

// An optional sign and at least one digit; larger magnitudes saturate.
std::optional<int> parseInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        magnitude =
            std::min<long long>(magnitude * 10 + (c.unicode() - u'0'), SpinEdit::kMaxMagnitude);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

// Guards user edits (typing, pasting, dropping): refuses characters other than digits and
// signs with a beep, and edits that make the text longer than the typed length. The
// program's own writes bypass it, so its text is never cut.
class TypedTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    void setMaxLength(int length) { maxLength_ = length; }
    void setCurrentText(const QString& text) { current_ = text; }

    State validate(QString& input, int& /*pos*/) const override
    {
        if (!std::all_of(input.cbegin(), input.cend(), typeable)) {
            QApplication::beep();
            return Invalid;
        }
        const bool grows = input.size() > current_.size();
        if (maxLength_ > 0 && grows && input.size() > maxLength_) {
            return Invalid;
        }
        return Acceptable;
    }

private:
    int maxLength_ = 0;
    QString current_;
};

// The text part of the spin edit; hands keys, clicks and the end of an edit to its owner.
class SpinEditLine : public QLineEdit
{
public:
    SpinEditLine(SpinEdit* owner) : QLineEdit(owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        emit owner_->keyPressed(event->key());
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            owner_->stepBy(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            owner_->finishEditing();
        }
        QLineEdit::keyPressEvent(event);
    }

    // Tab, a click elsewhere, another window: the value typed is to be in force. A popup
    // (the text's own context menu, say) only interrupts the edit.
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason) {
            owner_->finishEditing();
        }
    }

    // Also when the window goes away at Exit: its values are written after it is hidden.
    void hideEvent(QHideEvent* event) override
    {
        QLineEdit::hideEvent(event);
        owner_->finishEditing();
    }

    void wheelEvent(QWheelEvent* event) override { owner_->wheelEvent(event); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            emit owner_->clicked();
        }
    }

private:
    SpinEdit* owner_;
};

namespace {

QToolButton* makeStepButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus); // the text keeps the focus while stepping
    return button;
}

} // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent), line_(new SpinEditLine(this)), validator_(new TypedTextValidator(this)),
      up_(makeStepButton(this, Qt::UpArrow)), down_(makeStepButton(this, Qt::DownArrow))
{
    line_->setValidator(validator_);
    setFocusProxy(line_);
    // The wheel over the field steps it, and takes the focus as a click would.
    setFocusPolicy(Qt::WheelFocus);
    connect(line_, &QLineEdit::textChanged, validator_, &TypedTextValidator::setCurrentText);
    // Only the user's edits: the program's own writes are taken at once.
    connect(line_, &QLineEdit::textEdited, this, [this] { editing_ = true; });
    connect(up_, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::stepDown);
    writeText(QStringLiteral("0"));
}

int SpinEdit::value() const
{
    return parsed_.value_or(minimum_);
}

void SpinEdit::setValue(int value)
{
    writeText(QString::number(std::clamp(value, minimum_, maximum_)));
}

void SpinEdit::finishEditing()
{
    if (!editing_) {
        return;
    }
    const std::optional<int> typed = parseInteger(text());
    if (typed && (*typed < minimum_ || *typed > maximum_)) {
        setValue(*typed);
    } else {
        takeText();
    }
}

void SpinEdit::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    if (parsed_ && (*parsed_ < minimum_ || *parsed_ > maximum_)) {
        setValue(*parsed_);
    }
}

void SpinEdit::setStep(int step)
{
    step_ = step;
}

void SpinEdit::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    validator_->setMaxLength(maxLength_);
}

QString SpinEdit::text() const
{
    return line_->text();
}

QLineEdit* SpinEdit::lineEdit() const
{
    return line_;
}

void SpinEdit::stepUp()
{
    stepBy(1);
}

void SpinEdit::stepDown()
{
    stepBy(-1);
}

// From the typed text when there is one, so 500 typed and Up give 600.
void SpinEdit::stepBy(int steps)
{
    const int from = editing_ ? parseInteger(text()).value_or(minimum_) : value();
    const long long next = static_cast<long long>(from) + static_cast<long long>(steps) * step_;
    setValue(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
}

void SpinEdit::writeText(const QString& text)
{
    // Without the validator in place, text longer than the typed length is kept whole.
    line_->setValidator(nullptr);
    line_->setText(text);
    line_->setValidator(validator_);
    takeText();
}

// The text becomes the value readers get.
void SpinEdit::takeText()
{
    editing_ = false;
    const int before = value();
    parsed_ = parseInteger(text());
    if (value() != before) {
        emit changed();
    }
}

void SpinEdit::wheelEvent(QWheelEvent* event)
{
    constexpr int kNotch = 120;
    wheelDelta_ += event->angleDelta().y();
    const int steps = wheelDelta_ / kNotch;
    wheelDelta_ -= steps * kNotch;
    if (steps != 0) {
        stepBy(steps);
    }
    event->accept();
}

void SpinEdit::resizeEvent(QResizeEvent* /*event*/)
{
    const int textWidth = std::max(0, width() - kButtonWidth);
    const int upHeight = height() / 2;
    line_->setGeometry(0, 0, textWidth, height());
    up_->setGeometry(textWidth, 0, kButtonWidth, upHeight);
    down_->setGeometry(textWidth, upHeight, kButtonWidth, height() - upHeight);
}

} // namespace vistrel::ui
