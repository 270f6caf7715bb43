#include "ui/components/SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QValidator>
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

    void setMaxLength(int length) { m_maxLength = length; }
    void setCurrentText(const QString& text) { m_current = text; }

    State validate(QString& input, int& /*pos*/) const override
    {
        if (!std::all_of(input.cbegin(), input.cend(), typeable)) {
            QApplication::beep();
            return Invalid;
        }
        const bool grows = input.size() > m_current.size();
        if (m_maxLength > 0 && grows && input.size() > m_maxLength) {
            return Invalid;
        }
        return Acceptable;
    }

private:
    int m_maxLength = 0;
    QString m_current;
};

// The text part of the spin edit; hands keys, clicks and the loss of focus to its owner.
class SpinEditLine : public QLineEdit
{
public:
    SpinEditLine(SpinEdit* owner) : QLineEdit(owner), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        emit m_owner->keyPressed(event->key());
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            m_owner->stepBy(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    // The focus leaves the field within its window. When the user switches to another
    // window, the field keeps the focus of its own window and the typed value stays; a
    // hidden window's field has lost it for good.
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        const bool windowSwitch =
            event->reason() == Qt::ActiveWindowFocusReason && window()->isVisible();
        if (event->reason() != Qt::PopupFocusReason && !windowSwitch) {
            m_owner->limitToRange();
        }
    }

    void hideEvent(QHideEvent* event) override
    {
        QLineEdit::hideEvent(event);
        // A spontaneous hide is the window being minimized, which is a switch as well.
        if (!event->spontaneous()) {
            m_owner->limitToRange();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            emit m_owner->clicked();
        }
    }

private:
    SpinEdit* m_owner;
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
    : QWidget(parent), m_line(new SpinEditLine(this)), m_validator(new TypedTextValidator(this)),
      m_up(makeStepButton(this, Qt::UpArrow)), m_down(makeStepButton(this, Qt::DownArrow))
{
    m_line->setValidator(m_validator);
    setFocusProxy(m_line);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_line, &QLineEdit::textChanged, this, &SpinEdit::onTextChanged);
    connect(m_up, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(m_down, &QToolButton::clicked, this, &SpinEdit::stepDown);
    writeText(QStringLiteral("0"));
}

int SpinEdit::value() const
{
    return m_parsed.value_or(m_minimum);
}

void SpinEdit::setValue(int value)
{
    writeText(QString::number(std::clamp(value, m_minimum, m_maximum)));
}

void SpinEdit::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    limitToRange();
}

void SpinEdit::setStep(int step)
{
    m_step = step;
}

void SpinEdit::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    m_validator->setMaxLength(m_maxLength);
}

QString SpinEdit::text() const
{
    return m_line->text();
}

QLineEdit* SpinEdit::lineEdit() const
{
    return m_line;
}

void SpinEdit::stepUp()
{
    stepBy(1);
}

void SpinEdit::stepDown()
{
    stepBy(-1);
}

void SpinEdit::stepBy(int steps)
{
    const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * m_step;
    setValue(static_cast<int>(std::clamp<long long>(next, m_minimum, m_maximum)));
}

void SpinEdit::writeText(const QString& text)
{
    // Without the validator in place, text longer than the typed length is kept whole.
    m_line->setValidator(nullptr);
    m_line->setText(text);
    m_line->setValidator(m_validator);
}

// A number outside the range is brought to its nearer end; text that is no number stays.
void SpinEdit::limitToRange()
{
    if (m_parsed && (*m_parsed < m_minimum || *m_parsed > m_maximum)) {
        setValue(*m_parsed);
    }
}

void SpinEdit::onTextChanged(const QString& text)
{
    m_parsed = parseInteger(text);
    m_validator->setCurrentText(text);
    emit changed();
}

void SpinEdit::resizeEvent(QResizeEvent* /*event*/)
{
    const int textWidth = std::max(0, width() - kButtonWidth);
    const int upHeight = height() / 2;
    m_line->setGeometry(0, 0, textWidth, height());
    m_up->setGeometry(textWidth, 0, kButtonWidth, upHeight);
    m_down->setGeometry(textWidth, upHeight, kButtonWidth, height() - upHeight);
}

} // namespace vistrel::ui
