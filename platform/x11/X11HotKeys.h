#pragma once

#include "platform/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// Passive key grabs on the root window. A press is taken from Qt's event stream before Qt
// sees it; the keyboard grab that the press starts is dropped at once, so keys typed or
// injected while the hotkey is still held reach the focused window.
class X11HotKeys final : public HotKeys, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    X11HotKeys();
    ~X11HotKeys() override;

    quint32 atom(const QString& name) override;
    HotKeyResult registerHotKey(quint32 id, unsigned modifiers, std::uint8_t virtualKey) override;
    bool unregisterHotKey(quint32 id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab
    {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };

    struct Registration
    {
        quint32 id = 0;
        unsigned flags = 0;
        std::uint8_t virtualKey = 0;
        std::uint16_t modifiers = 0;    // X mask the press must carry
        std::uint16_t ignoredLocks = 0; // NumLock and CapsLock bits, whatever their state
        std::vector<xcb_keycode_t> keycodes;
        std::vector<Grab> grabs;
        bool held = false;                         // pressed and not yet seen up again
        std::optional<xcb_timestamp_t> releasedAt; // a release seen while held
    };

    std::vector<Grab> grabAll(const std::vector<xcb_keycode_t>& keycodes, std::uint16_t modifiers,
                              std::uint16_t locks, bool& refused);
    void ungrab(const std::vector<Grab>& grabs);
    Registration* match(xcb_keycode_t keycode, std::uint16_t state);
    void onPress(Registration& r, xcb_timestamp_t time);
    void pollHeldKeys();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::vector<Registration> registrations_;
    QTimer heldPoll_;
};

} // namespace vistrel::platform::x11
