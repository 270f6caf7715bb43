#pragma once

#include "platform/SystemTray.h"

#include <QAbstractNativeEventFilter>
#include <vector>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// A tray is there while the X tray selection has an owner, asked of the X server itself, or
// while Qt shows its icon through a StatusNotifierItem host on the session bus. The selection
// is watched through XFixes on Qt's connection, the bus's watcher service by name.
//
// Qt's own answer for the X tray is the tray window it last found, kept until it sees that
// window destroyed: a tray that gives up the selection first and ends later (icewm ending on
// SIGTERM) would still count as there, and the program would be left with neither icon nor
// window. Qt docks its icon anew by itself when a tray takes the selection.
//
// The tray often ends with the window manager (icewm carries both). A window shown while the
// window manager is ending (the stand-in for the icon) is asked of that window manager, which
// never maps it: once the window manager is gone, or a new one is there, every window Qt
// shows is mapped again.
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
    void followWindowManager(xcb_window_t window);
    // Maps the windows Qt shows that the X server has left unmapped.
    void mapShownWindows();
    bool trayNow() const;
    bool notificationHost() const;
    // Once for a burst of changes (a tray that ends tells several), after Qt's own handling.
    void recheckSoon();
    void recheck();

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t wmSelection_ = XCB_ATOM_NONE;
    // The selection windows of window managers not yet seen gone; the end of each is the end of
    // its window manager.
    std::vector<xcb_window_t> wmWindows_;
    std::uint8_t xfixesEvent_ = 0;
    bool available_ = false;
    bool recheckPending_ = false;
    bool mapPending_ = false;
};

} // namespace vistrel::platform::x11
