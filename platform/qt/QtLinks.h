#pragma once

#include "platform/Links.h"

namespace vistrel::platform::qt {

// QDesktopServices: the desktop's mail and web handlers (xdg-open on most desktops).
class QtLinks final : public Links
{
public:
    void open(const QString& url) override;
};

} // namespace vistrel::platform::qt
