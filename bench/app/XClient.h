#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <sys/types.h>
#include <xcb/xcb.h>

struct _XCBKeySymbols; // NOLINT(bugprone-reserved-identifier): xcb-keysyms' own tag

namespace vistrel::bench {

using Clock = std::chrono::steady_clock;

struct KeyPress
{
    std::uint32_t keysym = 0;
    Clock::time_point at;
};

// An independent X client, as a user's other program would be: it watches the root window
// for a tray icon being embedded, owns one small window that takes the keyboard focus and
// notes the time each key press reaches it, and presses keys through XTest like a user.
class XClient
{
public:
    // Connects to $DISPLAY; throws std::runtime_error when that fails.
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // Waits until a tray icon of process `pid` has been embedded in the tray and shown
    // there; returns when that was seen, nullopt at the deadline. An icon is a window that
    // bypasses the window manager and is reparented away from the root: only an embedder
    // does that.
    std::optional<Clock::time_point> waitTrayIcon(pid_t pid, Clock::time_point deadline);

    // Opens the key window and gives it the keyboard focus; false if it never showed.
    bool openKeyWindow(const std::string& title, Clock::time_point deadline);
    void focusKeyWindow();
    // The next key press that reached the key window, nullopt at the deadline.
    std::optional<KeyPress> nextKey(Clock::time_point deadline);

    // One press and release of the key, through XTest.
    void tapKey(std::uint32_t keysym);
    // A left click on the middle of the tray icon last waited for; false if there is none.
    bool clickTrayIcon();

private:
    bool waitEvents(Clock::time_point deadline);
    void handle(xcb_generic_event_t* event, Clock::time_point at);
    bool mapped(xcb_window_t window);
    pid_t windowPid(xcb_window_t window);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    _XCBKeySymbols* symbols_ = nullptr;
    xcb_atom_t pidAtom_ = 0;

    // Tray icon candidates of the process watched, and the one seen shown.
    pid_t trayPid_ = 0;
    xcb_window_t trayIcon_ = 0;
    std::optional<Clock::time_point> trayShownAt_;

    xcb_window_t keyWindow_ = 0;
    bool keyWindowMapped_ = false;
    std::deque<KeyPress> keys_;
};

} // namespace vistrel::bench
