#pragma once

#include <QMargins>
#include <QtGui/qwindowdefs.h>
#include <memory>

namespace vistrel::platform {

// The frame the window manager puts around a top-level window, known before the window is
// first shown: until then its outer size is otherwise only its client size.
class FrameExtents
{
public:
    virtual ~FrameExtents() = default;

    // The widths of the frame's left, top, right and bottom edges around the native window;
    // zero when nothing frames it or the window manager does not tell.
    virtual QMargins of(WId window) = 0;
};

// The backend chosen at build time.
std::unique_ptr<FrameExtents> createFrameExtents();

} // namespace vistrel::platform
