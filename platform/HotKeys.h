#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace vistrel::platform {

// Why a combination was not taken.
enum class HotKeyRefusal
{
    None,          // taken
    HeldElsewhere, // another program, or another identifier of ours, holds it
    NoSuchKey,     // no key of this keyboard carries the code (0 included)
    NoDisplay,     // no X display: nothing can be taken
};

// What a registration came to; true when the combination was taken.
struct HotKeyResult
{
    HotKeyRefusal refusal = HotKeyRefusal::None;
    explicit operator bool() const { return refusal == HotKeyRefusal::None; }
};

// System-wide hotkeys that work while any other program has the focus.
class HotKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Identifier for the name, the same for the whole run and never 0.
    virtual quint32 atom(const QString& name) = 0;

    // Takes the combination (ModAlt | ModControl | ModShift, virtual key) under the identifier;
    // says why not when the key has no mapping here or another program holds the combination.
    virtual HotKeyResult registerHotKey(quint32 id, unsigned modifiers,
                                        std::uint8_t virtualKey) = 0;

    // Releases every combination taken under the identifier; false when there was none.
    virtual bool unregisterHotKey(quint32 id) = 0;

signals:
    // A combination taken under the identifier was pressed; once per physical press.
    void activated(quint32 id);
};

// The backend chosen at build time; without a display nothing can be registered.
std::unique_ptr<HotKeys> createHotKeys();

} // namespace vistrel::platform
