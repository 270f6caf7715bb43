#pragma once

#include <QLineEdit>
#include <cstdint>

namespace vistrel::ui {

// A field that holds one key with any of Shift, Ctrl and Alt, as the 16-bit hotkey value
// (see KeyCodes.h). A key pressed in it becomes its value, except a key that would swallow
// ordinary typing (swallowsTyping): that one is refused with a word under the field.
// Backspace alone empties it ("None"); Tab still moves the focus on. While only
// modifiers are held the field shows them ("Ctrl+Alt+").
class HotKeyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit HotKeyEdit(QWidget* parent = nullptr);

    std::uint16_t hotKey() const { return value_; }
    // Keeps the key byte and the Shift, Ctrl and Alt bits; other bits are dropped.
    void setHotKey(std::uint16_t value);

    // The word said when a pressed key is refused.
    static QString refusalText(std::uint16_t value);

signals:
    // The value changed, by a key press or by the program.
    void hotKeyChanged(std::uint16_t value);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();

    std::uint16_t value_ = 0;
};

} // namespace vistrel::ui
