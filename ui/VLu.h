#pragma once

#include "settings/FormStorage.h"
#include "ui/IndicatorSettings.h"
#include "ui/KeysToGame.h"
#include "ui/ZChainState.h"

#include <QWidget>
#include <chrono>
#include <climits>
#include <cstdint>

class QCheckBox;
class QLabel;
class QMenu;
class QTimer;

namespace vistrel::platform {
class Foreground;
class Joystick;
class KeyInjector;
} // namespace vistrel::platform

namespace vistrel::ui {

class FrameGate;
class FrameStrip;
class Gauge;
class Panel;
class Shape;
class SpeedButton;
class TfmAbout;
class TfmRX_F11F12;
class TfmSignZ;
class TrackImage;
class TweakValues;
class TrayIcon;

// The Indicators window, the application's main window: the XY indicator with the head's track
// and crosshair, the input and output Z gauges, the numeric readouts and the orientation boxes.
// It carries the poll timer (device read, conditioning, indicators), the step timer (F11/F12
// injection), the Z-control switch, and the tray icon with its menu. The timers drive the Z
// engine of the shared state and show what it holds. The Tweak window reaches it only as
// IndicatorSettings; it reads the Tweak window only as TweakValues.
class TfmMain : public QWidget, public IndicatorSettings
{
    Q_OBJECT

public:
    // The services must outlive the window.
    struct Services
    {
        platform::Joystick& joystick;
        platform::KeyInjector& keys;
        platform::Foreground& foreground;
    };

    // iniPath: the settings file.
    TfmMain(ZChainState& state, Services services, const QString& iniPath,
            QWidget* parent = nullptr);
    // Writes the window's section if it was read and not written since.
    ~TfmMain() override;

    // The windows created after this one. Until the Tweak window is known the timers do
    // nothing but the step timer's first-tick duty.
    void setTurning(TweakValues* turning);
    void setAuxWindows(TfmRX_F11F12* receiver, TfmAbout* about, TfmSignZ* signZ);

    // Position, show state and the six stored control values ("RxTrayIcon_Animated" ...
    // "cbShowTrack_Checked"); read at every show, written on an allowed close.
    settings::FormStorage FormStorage1;

    // Pixel of the head on the indicator image, 0..256.
    int32_t IndicatorX = 0;
    int32_t IndicatorY = 0;

    // Slots of the smoothing ring the mean covers, 1..64.
    int SmoothLevel() const;
    void setSmoothLevel(int level) override;

    // What the Tweak values set here; the range and the level go to the engine.
    void setOutputMax(int bound) override;
    void setOutputMin(int bound) override;
    void setBand(int top, int height) override;
    void setBandHeight(int height) override;
    int indicatorWidth() const override;
    void setRadiusCircle(const core::CircleBounds& circle) override;
    void showStepScale(int frame) override;
    void hideStepScale() override;
    void flipSwitch() override;
    // The switch is down: Z control is on.
    bool zControlOn() const;
    void showDeviceState(bool connected, int joyId) override;

    void FormCreate(const QString& iniPath);
    // Re-applies the Tweak values to this window, in the order the Tweak handlers need.
    void FormActivate();
    // Allows the close only when the window already counts as hidden; otherwise hides it.
    void FormCloseQuery(bool& canClose);

    // Poller: read, readouts, input gauge, one poll of the engine, indicators.
    void tmAskVLTimer();
    // The engine's poll of the record as read; the circle's colour and the Z readout follow it.
    void ComputeZ();
    void UpdateIndicators();
    void MapAxesToIndicator();
    void ClearTrack();
    void ShowStepGlyph();
    void MoveTrackPen();
    void PanelClick();
    void imFonClick();
    void shCircMouseDown();
    void aimScaleClick();
    void cbShowTrackClick();

    // Step controller: at most one F11 or F12 per tick while Z control is on.
    void tmZTimer();
    void PressKey(std::uint8_t virtualKey);

    // The switch: tray animation, Z sign, foreground given back.
    void sbMOVEClick();

    void setTuning(const core::TweakSettings& values) override;
    // Whether the timers rest, waiting for the device, a setting or the switch.
    bool pollerResting() const { return state_.engine.pollerResting(); }
    // Whether the device at the joystick ID tells when it speaks: then nothing polls it, its
    // reports drive the engine and the step timer waits for the next key only.
    bool deviceWatched() const { return watched_; }
    bool stepResting() const { return state_.engine.stepResting(); }

    // Tray icon and menu.
    void RxTrayIconClick();
    void IndicatorsClick();
    void TurningClick();
    void RXkeysF11F12Click();
    void About1Click();
    void Exit1Click();

    // Without a system tray this window stands in for the icon: it is shown, its right click
    // opens the tray menu and its close box minimizes it. When a tray is back, it is hidden.
    void setTrayMissing(bool missing);

    // The tray menu's checked item "Keys only to the game", set here without a signal.
    void setKeysOnlyToGame(bool on);
    bool keysOnlyToGame() const { return keysToGame_.enabled(); }
    bool trayMissing() const { return trayMissing_; }

    // What the program stops and silences at its end. Tests find the other controls by their
    // object names.
    TrayIcon* RxTrayIcon() const { return tray_; }
    QMenu* pmTray() const { return pmTray_; }
    QTimer* tmAskVL() const { return tmAskVL_; }
    QTimer* tmZ() const { return tmZ_; }

signals:
    // Exit was chosen: the windows' store passes follow, this window's first.
    void exitStarted();
    // The close of the main window was allowed: the message loop is to end.
    void mainClosed();
    // The pilot checked or unchecked "Keys only to the game".
    void keysOnlyToGameChosen(bool on);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createInBox();
    void createXYBox();
    void createOutBox();
    void createCoordinates();
    void createOrientation();
    void createSwitch();
    void createTimers();
    void createTray();
    void createNoTrackerNote();
    // The tray hint's second line: the device and the switch.
    void showStateInTray();
    void declareStoredValues();

    void showIndicators();
    void placeCrosshair();

    // The engine's clock: milliseconds since the timers were created.
    int64_t clockMs() const;
    // New tuning for the engine; a step tick it wakes is scheduled.
    void giveTuning(const core::TweakSettings& tuning);
    // The timers follow the pace the engine sets.
    void pacePoller();
    void wakePoller();
    void wakeStepTimer();
    void resumeStepTimer(bool woken, int64_t nowMs);
    // Polls the device when it is watched (at a report, or when something wants a look) or
    // when its ID changed, and chooses between polling and waiting for its reports.
    void deviceSpoke();
    void readDevice();
    void decideWatch();
    // The ticks due up to throughMs that send a key, each at its own millisecond.
    void runDueTicks(int64_t throughMs);
    core::TickResult stepTick(int64_t nowMs, bool paced);
    // A watched device's step timer: one shot at the next key's millisecond, or nothing.
    void armStepTimer(int64_t nowMs);

    ZChainState& state_;
    Services services_;
    KeysToGame keysToGame_;
    TweakValues* turning_ = nullptr;
    TfmRX_F11F12* receiver_ = nullptr;
    TfmAbout* about_ = nullptr;
    TfmSignZ* signZ_ = nullptr;

    Gauge* gZin_ = nullptr;
    Shape* shArea_ = nullptr;
    Panel* panel_ = nullptr;
    TrackImage* imFon_ = nullptr;
    FrameStrip* aimTG_ = nullptr;
    Shape* shCirc_ = nullptr;
    Gauge* gZ_ = nullptr;
    FrameStrip* aimScale_ = nullptr;
    QLabel* lbX_ = nullptr;
    QLabel* lbY_ = nullptr;
    QLabel* lbZ_ = nullptr;
    QCheckBox* cbInvertX_ = nullptr;
    QCheckBox* cbInvertY_ = nullptr;
    QCheckBox* cbSwapAxes_ = nullptr;
    SpeedButton* sbMOVE_ = nullptr;
    QCheckBox* cbShowTrack_ = nullptr;
    QTimer* tmAskVL_ = nullptr;
    QTimer* tmZ_ = nullptr;
    TrayIcon* tray_ = nullptr;
    QMenu* pmTray_ = nullptr;
    FrameGate* indicatorsGate_ = nullptr;

    bool watched_ = false;
    bool trayMissing_ = false;
    QLabel* lbNoTracker_ = nullptr;
    bool deviceConnected_ = false;
    int joyId_ = 0;
    int32_t inputZ_ = 0;
    // What lbZ is to show after this poll: the input Z, or ZOut inside the circle.
    int32_t zReadout_ = 0;
    bool zReadoutIsZOut_ = false;
    // Numbers the readouts show now; INT_MIN while they still show "00000".
    int32_t shownX_ = INT_MIN;
    int32_t shownY_ = INT_MIN;
    int32_t shownZ_ = INT_MIN;

    // The engine's time 0: millisecond n is poll n, and the step ticks fall on its 20 ms grid.
    std::chrono::steady_clock::time_point clockStart_;
};

} // namespace vistrel::ui
