#pragma once

#include "platform/Foreground.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace vistrel::platform::x11 {

// The window manager's idea of the active window (EWMH), read from and asked of the root.
// A window kept above is raised again whenever the root reports another of its children put
// right above it or newly mapped: no polling, and nothing to do while windows stay put.
class X11Foreground final : public Foreground, public QAbstractNativeEventFilter
{
public:
    X11Foreground();
    ~X11Foreground() override;

    WId activeWindow() const override;
    void activate(WId window) override;
    void keepAbove(WId window) override;
    void followGame(WId window) override;
    bool gameFocused() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchRoot(bool on);
    std::optional<std::uint32_t> rootEventMask() const;
    void raise();
    void watchActiveWindow(bool on);
    // The window the keyboard goes to now; ewmh: told by the window manager's property,
    // whose changes the root reports.
    xcb_window_t focusedWindow(bool& ewmh) const;
    bool ofGame(xcb_window_t window) const;
    std::string wmClassOf(xcb_window_t window) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t above_ = XCB_NONE;
    // The root's substructure events are ours: selected by us, not by Qt.
    bool selected_ = false;

    // The game: one of its windows, its X client (the resource ID base every window of one
    // connection shares) and its WM_CLASS, empty when it has none.
    xcb_window_t game_ = XCB_NONE;
    std::uint32_t gameClient_ = 0;
    std::uint32_t clientMask_ = 0;
    std::string gameClass_;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    // The root's property events come, and were selected by us for the game.
    bool watchingActive_ = false;
    bool propertiesSelected_ = false;
    // Another program had the focus at the last look and the active window has not changed
    // since: no need to ask again.
    bool elsewhere_ = false;
};

} // namespace vistrel::platform::x11
