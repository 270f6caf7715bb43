#pragma once

#include <functional>

class QWidget;

namespace vistrel::ui {

// Makes a top-level window stay above all others, or a normal window again. The native
// window is kept (no hide and re-show), so a shown window stays shown and keeps its hotkey.
void setStayOnTop(QWidget& window, bool onTop);

// The tray's toggle of a window with a hidden flag: on top for the moment, shown in front of
// every other window when it counts as hidden, hidden otherwise; `place` (if any) positions it
// on both branches; then the flag flips and the window is a normal one again.
void toggleWindow(QWidget& window, bool& hidden, const std::function<void()>& place = {});

} // namespace vistrel::ui
