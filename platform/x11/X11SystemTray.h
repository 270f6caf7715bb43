#pragma once

#include "platform/SystemTray.h"

#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// Qt's own answer to whether its tray icon can be shown: the StatusNotifierItem host on the
// session bus when Qt found one at start, else the owner of the X tray selection. Both are
// watched: the selection through XFixes on Qt's connection (and the tray's window to its end,
// which Qt waits for), the bus's watcher service by name.
class X11SystemTray final : public SystemTray, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    X11SystemTray();
    ~X11SystemTray() override;

    bool available() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchSelection();
    void watchBus();
    // Qt handles the same events on its own, after this filter; it is asked once it has.
    void recheckSoon();
    void recheck();

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE; // the tray's window, as last heard
    std::uint8_t xfixesEvent_ = 0;
    bool available_ = false;
    bool recheckPending_ = false;
};

} // namespace vistrel::platform::x11
