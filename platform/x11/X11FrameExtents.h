#pragma once

#include "platform/FrameExtents.h"

namespace vistrel::platform::x11 {

// _NET_FRAME_EXTENTS of the window; a window not framed yet has the window manager set it
// on request (_NET_REQUEST_FRAME_EXTENTS), which is waited for a bounded time.
class X11FrameExtents final : public FrameExtents
{
public:
    QMargins of(WId window) override;
};

} // namespace vistrel::platform::x11
