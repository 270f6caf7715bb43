#pragma once

#include "platform/FrameExtents.h"

namespace vistrel::platform::fake {

// Every window gets the frame the test set; none at first.
class FakeFrameExtents final : public FrameExtents
{
public:
    QMargins of(WId /*window*/) override { return margins_; }
    void setMargins(QMargins margins) { margins_ = margins; }

private:
    QMargins margins_;
};

} // namespace vistrel::platform::fake
