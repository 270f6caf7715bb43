#pragma once

#include <QCloseEvent>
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

// A close event answered by the window's FormCloseQuery; true when the window closes.
template <class Window> bool answerCloseQuery(Window& window, QCloseEvent& event)
{
    bool canClose = true;
    window.FormCloseQuery(canClose);
    event.setAccepted(canClose);
    return canClose;
}

} // namespace vistrel::ui
