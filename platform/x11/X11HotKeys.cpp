#include "platform/x11/X11HotKeys.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keyboard.h"

#define XK_MISCELLANY
#include <QCoreApplication>
#include <X11/keysymdef.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vistrel::platform {

std::unique_ptr<HotKeys> createHotKeys()
{
    return std::make_unique<x11::X11HotKeys>();
}

} // namespace vistrel::platform

namespace vistrel::platform::x11 {
namespace {

// How often a held hotkey is checked for being let go. Its release goes to the focused
// window once the grab is dropped, so the key state is the only way to learn of it.
constexpr int HeldPollMs = 20;

// The eight core modifier bits; XKB may add group bits above them.
constexpr std::uint16_t CoreModifiers = 0xFF;

} // namespace

X11HotKeys::X11HotKeys() : connection_(connection()), root_(rootWindow())
{
    heldPoll_.setInterval(HeldPollMs);
    connect(&heldPoll_, &QTimer::timeout, this, &X11HotKeys::pollHeldKeys);
    if (connection_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11HotKeys::~X11HotKeys()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    for (const Registration& r : registrations_) {
        ungrab(r.grabs);
    }
}

quint32 X11HotKeys::atom(const QString& name)
{
    // The server's atom table gives one value per name for as long as it runs, which is
    // what an identifier shared across registrations needs.
    const QByteArray bytes = name.toUtf8();
    if (connection_) {
        if (const xcb_atom_t atom = internAtom(connection_, bytes.constData());
            atom != XCB_ATOM_NONE) {
            return atom;
        }
    }
    return 1;
}

HotKeyResult X11HotKeys::registerHotKey(quint32 id, unsigned modifiers, std::uint8_t virtualKey)
{
    if (!connection_) {
        return {HotKeyRefusal::NoDisplay};
    }
    const unsigned flags = modifiers & (ModAlt | ModControl | ModShift);
    for (const Registration& r : registrations_) {
        if (r.flags == flags && r.virtualKey == virtualKey) {
            // Already ours; one identifier per combination.
            return {r.id == id ? HotKeyRefusal::None : HotKeyRefusal::HeldElsewhere};
        }
    }
    const std::vector<xcb_keycode_t> keycodes =
        keycodesFor(connection_, keysymForVirtualKey(virtualKey));
    if (keycodes.empty()) {
        return {HotKeyRefusal::NoSuchKey};
    }
    const ModifierMap map(connection_);
    Registration r;
    r.id = id;
    r.flags = flags;
    r.virtualKey = virtualKey;
    r.modifiers = map.maskForFlags(connection_, flags);
    r.ignoredLocks =
        static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | map.maskOf(connection_, XK_Num_Lock));
    r.keycodes = keycodes;
    bool refused = false;
    r.grabs = grabAll(keycodes, r.modifiers, r.ignoredLocks, refused);
    if (refused) {
        ungrab(r.grabs);
        return {HotKeyRefusal::HeldElsewhere};
    }
    registrations_.push_back(std::move(r));
    return {};
}

bool X11HotKeys::unregisterHotKey(quint32 id)
{
    // partition, not remove_if: the registrations that go must keep their grabs to release.
    const auto gone = std::stable_partition(registrations_.begin(), registrations_.end(),
                                            [id](const Registration& r) { return r.id != id; });
    for (auto it = gone; it != registrations_.end(); ++it) {
        ungrab(it->grabs);
    }
    const bool found = gone != registrations_.end();
    registrations_.erase(gone, registrations_.end());
    return found;
}

std::vector<X11HotKeys::Grab> X11HotKeys::grabAll(const std::vector<xcb_keycode_t>& keycodes,
                                                  std::uint16_t modifiers, std::uint16_t locks,
                                                  bool& refused)
{
    // Every lock combination gets a grab of its own, or the hotkey would fail while
    // NumLock or CapsLock is on.
    std::vector<std::uint16_t> variants;
    for (std::uint16_t extra = 0; extra <= locks; ++extra) {
        if ((extra & ~locks) == 0) {
            variants.push_back(modifiers | extra);
        }
    }
    std::vector<std::pair<Grab, xcb_void_cookie_t>> pending;
    for (xcb_keycode_t k : keycodes) {
        for (std::uint16_t m : variants) {
            pending.push_back({{k, m},
                               xcb_grab_key_checked(connection_, 0, root_, m, k,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    std::vector<Grab> taken;
    refused = false;
    for (auto& [grab, cookie] : pending) {
        if (requestFailed(connection_, cookie)) {
            refused = true; // BadAccess: another client holds this combination
        } else {
            taken.push_back(grab);
        }
    }
    return taken;
}

void X11HotKeys::ungrab(const std::vector<Grab>& grabs)
{
    if (!connection_ || grabs.empty()) {
        return;
    }
    for (const Grab& g : grabs) {
        xcb_ungrab_key(connection_, g.keycode, root_, g.modifiers);
    }
    xcb_flush(connection_);
}

X11HotKeys::Registration* X11HotKeys::match(xcb_keycode_t keycode, std::uint16_t state)
{
    for (Registration& r : registrations_) {
        const std::uint16_t mods = state & CoreModifiers & ~r.ignoredLocks;
        if (mods == r.modifiers &&
            std::find(r.keycodes.begin(), r.keycodes.end(), keycode) != r.keycodes.end()) {
            return &r;
        }
    }
    return nullptr;
}

bool X11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7F;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != root_) {
        return false;
    }
    Registration* r = match(key->detail, key->state);
    if (!r) {
        return false;
    }
    if (kind == XCB_KEY_PRESS) {
        onPress(*r, key->time);
    } else if (r->held) {
        r->releasedAt = key->time;
    }
    return true;
}

void X11HotKeys::onPress(Registration& r, xcb_timestamp_t time)
{
    // The passive grab has made us the keyboard's owner until the key goes up; give the
    // keyboard back now so that injected keys land in the focused window.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    // Auto-repeat presses come while the key is still down: only the first one counts.
    // A release seen in between ends the hold unless it carries the press's own time,
    // which is how the server marks the fake release of an auto-repeat pair.
    if (r.held) {
        const bool released = r.releasedAt && *r.releasedAt != time;
        r.releasedAt.reset();
        if (!released) {
            return;
        }
    }
    r.held = true;
    heldPoll_.start();
    const quint32 id = r.id;
    // Queued so that receivers never run inside Qt's native event dispatch.
    QMetaObject::invokeMethod(
        this, [this, id] { emit activated(id); }, Qt::QueuedConnection);
}

void X11HotKeys::pollHeldKeys()
{
    bool stillHeld = false;
    for (Registration& r : registrations_) {
        if (r.held) {
            r.held = anyKeyDown(connection_, r.keycodes);
            if (!r.held) {
                r.releasedAt.reset();
            }
            stillHeld = stillHeld || r.held;
        }
    }
    if (!stillHeld) {
        heldPoll_.stop();
    }
}

} // namespace vistrel::platform::x11
