#include "platform/x11/X11SystemTray.h"

#include "platform/x11/X11Connection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xfixes.h>

namespace vistrel::platform {

std::unique_ptr<SystemTray> createSystemTray()
{
    return std::make_unique<x11::X11SystemTray>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {

X11SystemTray::X11SystemTray() : connection_(connection())
{
    watchSelection();
    watchBus();
    available_ = trayNow();
}

X11SystemTray::~X11SystemTray()
{
    if (xfixesEvent_ != 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11SystemTray::available() const
{
    return available_;
}

void X11SystemTray::watchSelection()
{
    if (!connection_) {
        return;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        return;
    }
    // The extension answers nothing before its version is asked.
    std::free(xcb_xfixes_query_version_reply(
        connection_,
        xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    // The tray of the screen Qt shows its windows on; rootWindow() is that of screen 0.
    selection_ = internAtom(connection_, "_NET_SYSTEM_TRAY_S0");
    if (selection_ == XCB_ATOM_NONE) {
        return;
    }
    xfixesEvent_ = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    wmSelection_ = internAtom(connection_, "WM_S0");
    for (const xcb_atom_t selection : {selection_, wmSelection_}) {
        xcb_xfixes_select_selection_input(
            connection_, rootWindow(), selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    Reply<xcb_get_selection_owner_reply_t> wm(
        xcb_get_selection_owner_reply(connection_,
                                      xcb_get_selection_owner(connection_, wmSelection_), nullptr),
        &std::free);
    followWindowManager(wm ? wm->owner : xcb_window_t{XCB_WINDOW_NONE});
}

// A window manager that ends gives up its selection first, and only when its connection closes
// does it let go of the windows' map requests: the end of its selection window, told then at the
// latest, is the sign that it has gone.
void X11SystemTray::followWindowManager(xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE) {
        return;
    }
    wmWindows_.push_back(window);
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

void X11SystemTray::mapShownWindows()
{
    mapPending_ = false;
    // Every window is asked first and the answers read after: one round trip for them all.
    std::vector<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> asked;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        // Menus, tooltips and the icon's own window bypass the window manager; a window shown
        // to the program alone is never mapped.
        const Qt::WindowType type = widget->windowType();
        if (!widget->isVisible() || widget->isMinimized() || !widget->internalWinId() ||
            widget->testAttribute(Qt::WA_DontShowOnScreen) ||
            widget->windowFlags().testFlag(Qt::BypassWindowManagerHint) || type == Qt::Popup ||
            type == Qt::ToolTip || type == Qt::Desktop) {
            continue;
        }
        const auto window = static_cast<xcb_window_t>(widget->internalWinId());
        asked.emplace_back(window, xcb_get_window_attributes(connection_, window));
    }
    for (const auto& [window, cookie] : asked) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, cookie, nullptr), &std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
            xcb_map_window(connection_, window);
        }
    }
    xcb_flush(connection_);
}

void X11SystemTray::watchBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &X11SystemTray::recheckSoon);
}

bool X11SystemTray::trayNow() const
{
    if (xfixesEvent_ == 0) {
        // Not on X, or the selection cannot be followed: Qt's answer.
        return QSystemTrayIcon::isSystemTrayAvailable();
    }
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                      nullptr),
        &std::free);
    return (owner && owner->owner != XCB_WINDOW_NONE) || notificationHost();
}

// Qt asks the bus's watcher only; without it, its answer is that of its own X tray window.
bool X11SystemTray::notificationHost() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

bool X11SystemTray::nativeEventFilter(const QByteArray& eventType, void* message,
                                      qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & ~0x80;
    bool windowManagerChanged = false;
    if (type == xfixesEvent_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == selection_) {
            recheckSoon();
        } else if (notify->selection == wmSelection_) {
            // A new window manager takes the windows that are mapped when it starts.
            if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) {
                followWindowManager(notify->owner);
            }
            windowManagerChanged = true;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const xcb_window_t gone =
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        const auto it = std::find(wmWindows_.begin(), wmWindows_.end(), gone);
        if (it != wmWindows_.end()) {
            wmWindows_.erase(it);
            windowManagerChanged = true;
        }
    }
    if (windowManagerChanged && !mapPending_) {
        // After Qt's own handling of the events that came with it.
        mapPending_ = true;
        QTimer::singleShot(0, this, &X11SystemTray::mapShownWindows);
    }
    return false;
}

void X11SystemTray::recheckSoon()
{
    if (!recheckPending_) {
        recheckPending_ = true;
        QTimer::singleShot(0, this, &X11SystemTray::recheck);
    }
}

void X11SystemTray::recheck()
{
    recheckPending_ = false;
    const bool now = trayNow();
    if (now != available_) {
        available_ = now;
        emit availabilityChanged(now);
    }
}

} // namespace vistrel::platform::x11
