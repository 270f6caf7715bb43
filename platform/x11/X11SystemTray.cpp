#include "platform/x11/X11SystemTray.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <memory>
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
    available_ = QSystemTrayIcon::isSystemTrayAvailable();
    watchSelection();
    watchBus();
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
        connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION,
                                              XCB_XFIXES_MINOR_VERSION),
        nullptr));
    // The tray of the screen Qt shows its windows on; rootWindow() is that of screen 0.
    selection_ = internAtom(connection_, "_NET_SYSTEM_TRAY_S0");
    if (selection_ == XCB_ATOM_NONE) {
        return;
    }
    xfixesEvent_ = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(connection_, rootWindow(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                      nullptr),
        &std::free);
    owner_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

void X11SystemTray::watchBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &X11SystemTray::recheckSoon);
}

bool X11SystemTray::nativeEventFilter(const QByteArray& eventType, void* message,
                                      qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & ~0x80;
    if (type == xfixesEvent_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == selection_) {
            // On the owner's end the selection is told first: the window is kept until it is
            // seen destroyed.
            if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) {
                owner_ = notify->owner;
            }
            recheckSoon();
        }
    } else if (type == XCB_DESTROY_NOTIFY && owner_ != XCB_WINDOW_NONE &&
               reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_) {
        // Qt remembers the tray's window until it sees it destroyed, which may come after
        // the selection's news: asked before, it would still answer that the tray is there.
        owner_ = XCB_WINDOW_NONE;
        recheckSoon();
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
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now != available_) {
        available_ = now;
        emit availabilityChanged(now);
    }
}

} // namespace vistrel::platform::x11
