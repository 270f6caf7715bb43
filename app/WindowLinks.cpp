#include "app/WindowLinks.h"

#include "ui/AboutU.h"
#include "ui/RXkeysU.h"
#include "ui/SignZu.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"

#include <QMenu>

namespace vistrel::app {

void linkWindows(const Windows& windows)
{
    windows.main.setTurning(&windows.turning);
    windows.main.setAuxWindows(&windows.receiver, &windows.about, &windows.signZ);
    windows.turning.setHiddenAtStartUp({&windows.main, &windows.turning, &windows.receiver});
    // A hotkey another program held is taken as soon as the pilot reaches for the program.
    QObject::connect(windows.main.pmTray(), &QMenu::aboutToShow, &windows.turning,
                     &ui::TfmTurning::retryHotKey);
}

} // namespace vistrel::app
