#pragma once

#include "platform/SystemTray.h"

namespace vistrel::platform::fake {

// A tray that is there unless a test takes it away.
class FakeSystemTray final : public SystemTray
{
    Q_OBJECT

public:
    using SystemTray::SystemTray;

    bool available() const override { return available_; }

    // A panel starts or goes away: availabilityChanged() on a change, at once.
    void setAvailable(bool available)
    {
        if (available != available_) {
            available_ = available;
            emit availabilityChanged(available);
        }
    }

private:
    bool available_ = true;
};

} // namespace vistrel::platform::fake
