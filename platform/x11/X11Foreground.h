#pragma once

#include "platform/Foreground.h"

#include <QAbstractNativeEventFilter>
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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void watchRoot(bool on);
    void raise();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t above_ = XCB_NONE;
    // The root's substructure events are ours: selected by us, not by Qt.
    bool selected_ = false;
};

} // namespace vistrel::platform::x11
