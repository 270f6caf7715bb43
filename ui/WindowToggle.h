#pragma once

#include <functional>

class QWidget;

namespace vistrel::ui {

// Makes a top-level window stay above all others, or a normal window again. Nothing happens
// when the window already is what is asked.
void setStayOnTop(QWidget& window, bool onTop);

// The tray's toggle of a window with a hidden flag: shown in front of every other window when
// it counts as hidden, hidden otherwise; `place` (if any) positions it on both branches; then
// the flag flips. Afterwards the window is a normal one, whatever its description made it.
void toggleWindow(QWidget& window, bool& hidden, const std::function<void()>& place = {});

// The application as a whole, as a stored "minimized" state means it: its shown windows with a
// title bar, minimized together. The minimizing waits for the show under way to finish (it
// restores a window hidden while minimized).
void minimizeApplication();
bool applicationMinimized();

// Once the window is hidden, gives back the image of it Qt keeps for showing it again (four
// bytes a pixel, half a megabyte for the Tweak window): the program waits in the tray and its
// windows are seldom shown, and the next show paints every pixel of the window anyway.
void releaseImageWhenHidden(QWidget& window);

} // namespace vistrel::ui
