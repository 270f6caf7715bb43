/*
 * Turns key presses into a 16-bit hotkey value and shows it as text in a read-only line edit. A
 * pressed key goes through virtualKeyFromQt and swallowsTyping before setHotKey stores it, and
 * setHotKey is the one place that changes the stored value. Text shown while modifiers are held is
 * just a preview; the stored value's text returns on refusal, on release of the last modifier or
 * on loss of focus.
 */
#include "ui/components/HotKeyEdit.h"

#include "ui/components/KeyCodes.h"

#include <QKeyEvent>
#include <QToolTip>

namespace vistrel::ui {
namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// Modifiers held once this event is handled: a modifier key's own press or release is
// not yet, or still, in the event's modifiers.
Qt::KeyboardModifiers heldAfter(const QKeyEvent& event)
{
    Qt::KeyboardModifiers held = event.modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Shift:
        own = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        own = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        own = Qt::AltModifier;
        break;
    default:
        return held;
    }
    // Forcing the flag gives the same result whether or not the event already counts its own key.
    held.setFlag(own, event.type() == QEvent::KeyPress);
    return held;
}

} // namespace

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // Read-only closes every editing path (typing, paste, drop); keys are taken below.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    showValue();
}

void HotKeyEdit::setHotKey(std::uint16_t value)
{
    const auto kept = static_cast<std::uint16_t>(value & (kHotKeyKeyMask | kHotKeyModifierMask));
    const bool differs = kept != value_;
    value_ = kept;
    // Refreshed even for an unchanged value, because the field may still show a held-modifier
    // preview such as "Ctrl+".
    showValue();
    if (differs) {
        emit hotKeyChanged(value_);
    }
}

bool HotKeyEdit::event(QEvent* event)
{
    // Keys that would be shortcuts elsewhere come to this field as plain key presses.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // The base class moves the focus on a plain Tab or Shift+Tab here, before keyPressEvent would
    // see it.
    return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    if (isModifierKey(key)) {
        const std::uint16_t held = hotKeyModifiers(heldAfter(*event));
        setText(held == 0 ? hotKeyText(value_) : hotKeyText(held));
        return;
    }
    // Has to come before the swallowsTyping check, which would refuse a bare Backspace. With a
    // modifier it is an ordinary key: Ctrl+Backspace is stored as 0x4008.
    if (key == Qt::Key_Backspace && hotKeyModifiers(event->modifiers()) == 0) {
        setHotKey(0);
        return;
    }
    const std::uint8_t vk = virtualKeyFromQt(key, event->modifiers());
    if (vk == 0) {
        showValue();
        return;
    }
    const auto value = static_cast<std::uint16_t>(vk | hotKeyModifiers(event->modifiers()));
    if (swallowsTyping(value)) {
        showValue();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), refusalText(value), this);
        return;
    }
    setHotKey(value);
}

QString HotKeyEdit::refusalText(std::uint16_t value)
{
    return QStringLiteral("%1 alone would swallow ordinary typing:\nhold Ctrl, Alt or Shift with "
                          "it, or take a function key.")
        .arg(hotKeyText(value));
}

void HotKeyEdit::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (isModifierKey(event->key())) {
        const std::uint16_t held = hotKeyModifiers(heldAfter(*event));
        setText(held == 0 ? hotKeyText(value_) : hotKeyText(held));
    }
}

void HotKeyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The release of a modifier still held now goes to another widget, so its preview would
    // otherwise stay in the field.
    showValue();
}

void HotKeyEdit::showValue()
{
    setText(hotKeyText(value_));
}

} // namespace vistrel::ui
