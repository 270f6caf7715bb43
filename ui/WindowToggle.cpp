#include "ui/WindowToggle.h"

#include <QWidget>
#include <QWindow>

namespace vistrel::ui {

void setStayOnTop(QWidget& window, bool onTop)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // QWidget::setWindowFlags would re-create the native window and hide it; the flags go
    // straight to the existing native window instead.
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlags(flags);
    }
}

void toggleWindow(QWidget& window, bool& hidden, const std::function<void()>& place)
{
    const bool wasHidden = hidden;
    setStayOnTop(window, true);
    if (wasHidden) {
        window.show();
        window.raise();
        window.activateWindow();
    } else {
        window.hide();
    }
    if (place) {
        place();
    }
    hidden = !wasHidden;
    setStayOnTop(window, false);
}

} // namespace vistrel::ui
