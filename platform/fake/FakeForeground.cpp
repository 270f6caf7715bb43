#include "platform/fake/FakeForeground.h"

namespace vistrel::platform::fake {

void FakeForeground::activate(WId window)
{
    record(QStringLiteral("activate 0x%1").arg(window, 0, 16));
    if (window != 0) {
        active_ = window;
    }
}

} // namespace vistrel::platform::fake
