#pragma once

#include <QWidget>

namespace vistrel::ui {

// Close request of a window with a hidden flag: one that already counts as hidden may close;
// a shown one is only hidden and from then on counts as hidden.
inline void closeOrHide(QWidget& window, bool& hidden, bool& canClose)
{
    if (hidden) {
        canClose = true;
        return;
    }
    canClose = false;
    window.hide();
    hidden = true;
}

} // namespace vistrel::ui
