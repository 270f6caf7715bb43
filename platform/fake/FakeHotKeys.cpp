/*
 * Imitates system-wide hotkeys with two lists: combinations registered here and those another
 * program holds. registerHotKey() checks both before adding an entry, and press() looks up the
 * first list to emit activated().
 */
#include "platform/fake/FakeHotKeys.h"

#include <algorithm>

namespace vistrel::platform::fake {
namespace {

// The first value a name gets, as an atom table hands out values above the fixed ones.
constexpr quint32 FirstAtom = 0xC000;

} // namespace

quint32 FakeHotKeys::atom(const QString& name)
{
    auto it = atoms_.constFind(name);
    if (it == atoms_.constEnd()) {
        // Names are not removed, so the map's size gives a fresh value each time: 0xC000 for the
        // first name, 0xC001 for the second.
        it = atoms_.insert(name, FirstAtom + static_cast<quint32>(atoms_.size()));
    }
    return it.value();
}

HotKeyResult FakeHotKeys::registerHotKey(quint32 id, unsigned modifiers, std::uint8_t virtualKey)
{
    // Logged before the checks, so refused attempts show up as well.
    record(QStringLiteral("register %1 %2 %3").arg(id).arg(modifiers).arg(keyName(virtualKey)));
    const auto same = [&](const Combination& c) {
        return c.modifiers == modifiers && c.virtualKey == virtualKey;
    };
    if (virtualKey == 0) {
        return {HotKeyRefusal::NoSuchKey};
    }
    if (std::any_of(taken_.begin(), taken_.end(), same)) {
        return {HotKeyRefusal::HeldElsewhere};
    }
    const auto held = std::find_if(registered_.begin(), registered_.end(), same);
    if (held != registered_.end()) {
        // Repeating a registration under the same identifier succeeds without a second entry;
        // another identifier is refused.
        return {held->id == id ? HotKeyRefusal::None : HotKeyRefusal::HeldElsewhere};
    }
    registered_.append({id, modifiers, virtualKey});
    return {};
}

bool FakeHotKeys::unregisterHotKey(quint32 id)
{
    record(QStringLiteral("unregister %1").arg(id));
    // Drops every combination held under the identifier; false when there was none.
    return registered_.removeIf([id](const Combination& c) { return c.id == id; }) > 0;
}

void FakeHotKeys::setTaken(unsigned modifiers, std::uint8_t virtualKey)
{
    taken_.append({0, modifiers, virtualKey});
}

void FakeHotKeys::press(unsigned modifiers, std::uint8_t virtualKey)
{
    for (const Combination& c : registered_) {
        if (c.modifiers == modifiers && c.virtualKey == virtualKey) {
            emit activated(c.id);
            // Leaving right after the signal keeps the loop from going on over a list that a slot
            // may have changed.
            return;
        }
    }
}

bool FakeHotKeys::isRegistered(quint32 id, unsigned modifiers, std::uint8_t virtualKey) const
{
    return std::any_of(registered_.begin(), registered_.end(), [&](const Combination& c) {
        return c.id == id && c.modifiers == modifiers && c.virtualKey == virtualKey;
    });
}

} // namespace vistrel::platform::fake
