#include "ui/WindowToggle.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vistrel::ui {

namespace {

void setFlag(QWidget& window, Qt::WindowType flag, bool on)
{
    if (window.windowFlags().testFlag(flag) == on) {
        return;
    }
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(flag, on);
    // QWidget::setWindowFlags would re-create the native window and hide it; the flags go
    // straight to the existing native window instead, or wait for its creation.
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlags(flags);
    }
}

class ImageRelease : public QObject
{
public:
    explicit ImageRelease(QWidget& window) : QObject(&window), window_(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Hide) {
            // After Qt has finished hiding; a window shown again meanwhile keeps its image.
            QMetaObject::invokeMethod(this, &ImageRelease::release, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void release()
    {
        QBackingStore* store = window_ != nullptr ? window_->backingStore() : nullptr;
        if (store != nullptr && !window_->isVisible() && store->size() != kReleased) {
            // The next paint finds the size wrong and paints the whole window at its size.
            store->resize(kReleased);
        }
    }

    static constexpr QSize kReleased{1, 1};
    QPointer<QWidget> window_;
};

// The ordinary windows, not the tray icon, a menu or the Z sign.
bool isTitledWindow(const QWidget& widget)
{
    return widget.isVisible() && widget.windowType() == Qt::Window &&
           !widget.windowFlags().testAnyFlags(Qt::FramelessWindowHint |
                                              Qt::BypassWindowManagerHint);
}

void minimize(QWidget& window)
{
    // Window managers minimize only a window that offers it.
    setFlag(window, Qt::WindowMinimizeButtonHint, true);
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

// A window being mapped is minimized once the window manager has it: asked before, Qt would only
// set the state the window starts in, which the window manager has read already.
class MinimizeOnExpose : public QObject
{
public:
    MinimizeOnExpose(QWidget& window, QWindow& handle) : QObject(&handle), window_(&window)
    {
        handle.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            if (window_ != nullptr && window_->isVisible()) {
                minimize(*window_);
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void setStayOnTop(QWidget& window, bool onTop)
{
    setFlag(window, Qt::WindowStaysOnTopHint, onTop);
}

void toggleWindow(QWidget& window, bool& hidden, const std::function<void()>& place)
{
    const bool wasHidden = hidden;
    // Raising and activating bring the window in front of other programs' windows here.
    // Making it stay on top for the moment, as well, would change its flags each time, and
    // after such a change the window manager puts the window back one frame border further
    // down and right at every show; so the flags change at most once, before the first show.
    setStayOnTop(window, false);
    if (wasHidden) {
        window.show();
        // Hidden while minimized, it would be mapped as an icon; mapping it once more asks the
        // window manager for the normal state.
        if (window.windowState() & Qt::WindowMinimized) {
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        }
        window.raise();
        window.activateWindow();
    } else {
        window.hide();
    }
    if (place) {
        place();
    }
    hidden = !wasHidden;
}

void minimizeApplication()
{
    QTimer::singleShot(0, qApp, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!isTitledWindow(*window)) {
                continue;
            }
            QWindow* handle = window->windowHandle();
            if (handle != nullptr && !handle->isExposed()) {
                new MinimizeOnExpose(*window, *handle);
            } else {
                minimize(*window);
            }
        }
    });
}

bool applicationMinimized()
{
    bool any = false;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (isTitledWindow(*window)) {
            if (!window->isMinimized()) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

void releaseImageWhenHidden(QWidget& window)
{
    window.installEventFilter(new ImageRelease(window));
}

} // namespace vistrel::ui
