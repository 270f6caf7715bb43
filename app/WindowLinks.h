#pragma once

namespace vistrel::ui {
class TfmAbout;
class TfmMain;
class TfmRX_F11F12;
class TfmSignZ;
class TfmTurning;
} // namespace vistrel::ui

namespace vistrel::app {

// The five windows, made in this order.
struct Windows
{
    ui::TfmMain& main;
    ui::TfmTurning& turning;
    ui::TfmRX_F11F12& receiver;
    ui::TfmAbout& about;
    ui::TfmSignZ& signZ;
};

// Links the windows once all five exist, before the message loop runs: the Indicators window
// reads the Tweak values and toggles the others from the tray; the Tweak window's start-up
// timer hides the Indicators window, itself and the receiver; the tray menu, as it opens, has
// the Tweak window take a hotkey that another program held. (The Tweak window sets the
// Indicators window's values from its creation on.)
void linkWindows(const Windows& windows);

} // namespace vistrel::app
