/*
 * Gives access to Qt's own X11 connection and to small queries made over it, with failure reported
 * as a null or zero value. The display check is apart: it opens and closes a connection of its
 * own.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vistrel::platform::x11 {

xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

bool displayAnswers()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    // xcb_connect does not return null on failure but an object in an error state, which still has
    // to be disconnected to be freed.
    xcb_connection_t* c = xcb_connect(name, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    // The 0 has the server create an unknown name, so a missing atom means the request itself
    // failed.
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t rootWindow()
{
    xcb_connection_t* c = connection();
    if (!c) {
        return XCB_NONE;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : XCB_NONE;
}

} // namespace vistrel::platform::x11
