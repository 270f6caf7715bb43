#pragma once

#include "platform/HotKeys.h"
#include "platform/fake/Recorder.h"

#include <QList>
#include <QMap>

namespace vistrel::platform::fake {

// Records "register 49152 3 F7;" and "unregister 49152;"; press() plays a key combination.
class FakeHotKeys final : public HotKeys, public Recorder
{
    Q_OBJECT

public:
    using HotKeys::HotKeys;

    quint32 atom(const QString& name) override;
    HotKeyResult registerHotKey(quint32 id, unsigned modifiers, std::uint8_t virtualKey) override;
    bool unregisterHotKey(quint32 id) override;

    // Another program holds this combination from now on.
    void setTaken(unsigned modifiers, std::uint8_t virtualKey);
    // The other program has let go of every combination it held.
    void freeTaken() { taken_.clear(); }
    // The user presses the combination: activated() for the identifier holding it, at once.
    void press(unsigned modifiers, std::uint8_t virtualKey);

    // Identifiers registered now, with their combinations, for checking without the log.
    bool isRegistered(quint32 id, unsigned modifiers, std::uint8_t virtualKey) const;

private:
    struct Combination
    {
        quint32 id;
        unsigned modifiers;
        std::uint8_t virtualKey;
    };

    QMap<QString, quint32> atoms_;
    QList<Combination> registered_;
    QList<Combination> taken_;
};

} // namespace vistrel::platform::fake
