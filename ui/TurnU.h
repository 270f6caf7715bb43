#pragma once

#include "core/TweakSettings.h"
#include "platform/VirtualKeys.h"
#include "settings/FormStorage.h"
#include "ui/TweakValues.h"
#include "ui/ZChainState.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vistrel::platform {
class Dialogs;
class HotKeys;
class Joystick;
} // namespace vistrel::platform

namespace vistrel::ui {

class HotKeyEdit;
class IndicatorSettings;
class RadioGroup;
class SpeedButton;
class SpinEdit;

// Registration flags by the hotkey value's modifier bits shifted down by 13
// (bit 0 Shift, bit 1 Ctrl, bit 2 Alt).
inline constexpr std::array<unsigned, 8> ModifierTable{
    0,
    platform::ModShift,
    platform::ModControl,
    platform::ModShift | platform::ModControl,
    platform::ModAlt,
    platform::ModShift | platform::ModAlt,
    platform::ModControl | platform::ModAlt,
    platform::ModShift | platform::ModControl | platform::ModAlt,
};

// The name the hotkey is registered under.
inline constexpr const char* kHotKeyName = "VistrelHotkey";

// The Tweak window: the tuning values of the Z chain, the Z-control mode, the Z sign option, the
// hotkey, and the box that identifies the selected joystick and searches for the head tracker.
// Its change handlers keep the Indicators window's output range, band, radius circle, smoothing
// level and step scale in line with the values, and hand the chain its TweakSettings, through
// IndicatorSettings.
class TfmTurning : public QWidget, public TweakValues
{
    Q_OBJECT

public:
    // The services must outlive the window.
    struct Services
    {
        platform::Joystick& joystick;
        platform::HotKeys& hotKeys;
        platform::Dialogs& dialogs;
    };

    // indicators must outlive the window: its handlers act on them. left: where the window
    // starts, beside the Indicators window. iniPath: the settings file. The window is not
    // shown here: the start-up code shows it, which reads its stored values.
    TfmTurning(ZChainState& state, IndicatorSettings& indicators, int left, Services services,
               const QString& iniPath, QWidget* parent = nullptr);
    // Writes the window's section if it was read and not written since, then runs
    // FormDestroy unless it has run already.
    ~TfmTurning() override;

    // The windows the start-up timer hides, in this order; this one among them.
    void setHiddenAtStartUp(QList<QWidget*> windows);

    // Position, show state and the 13 stored control values ("seID_Value" ...
    // "HotKey_HotKey"), read as the Tweak section's reader gives them and applied through
    // applySettings.
    settings::FormStorage FormStorage1;

    // True while the window counts as hidden: the next toggle shows it and a close is allowed.
    bool WindowHidden = true;
    // The joystick the poller follows.
    int JoyId = 0;
    QString DeviceName;
    // Identifier of the hotkey registration, 0 before the first.
    quint32 HotKeyAtom = 0;

    // The joystick the poller follows.
    int joyId() const override { return JoyId; }
    bool showZSign() const override;
    void toggleShown() override;

    // The values of the fields, the check box, the mode and the hotkey.
    core::TweakSettings settings() const;
    // Puts the values into the controls in the stored order, each as a change made by the user:
    // a field that changes runs its handler (so Zmax meets the interlock before Zmin).
    void applySettings(const core::TweakSettings& values);

    void FormCreate(const QString& iniPath);
    // Removes the hotkey, then lets go of the joystick if one answered.
    void FormDestroy();
    void FormActivate();
    void FormResize();
    void FormCloseQuery(bool& canClose);

    void ReadDeviceInfo();
    void seIDChange() override;
    void seIDClick();
    void seIDKeyDown();
    void sbZmaxChange();
    void sbZminChange();
    void sbRadiusChange();
    void seSmoothChange();
    void sbDZtimeChange();
    void rgZtypeClick();
    void ApplyZControlMode();
    // Runs the handlers whose effects live in the Indicators window (output range, band,
    // circle, smoothing level, step scale), whether or not their values changed.
    void applyToIndicators() override;
    void btSearchVLClick();

    void bHotKeyClick();
    void tm1stTimer();
    // Takes the last applied hotkey again when another program held it: called as the tray
    // menu opens, so the key works once the other program has let go of it.
    void retryHotKey();
    // A registered combination was pressed anywhere: beep and flip the Z-control switch.
    void HotKeyMessage(quint32 id);
    // What the hotkey does, for the other ways of asking for it ("vistrel --toggle").
    void switchZControl();

    // The start-up timer, which the program follows. Tests find the other controls by their
    // object names.
    QTimer* tm1st() const { return tm1st_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createDeviceBox();
    void createTuningBox();
    void createSearchButton();
    void createModeAndSign();
    void createHotKeyBox();
    void connectHandlers();
    void declareStoredValues();
    // The spin edits in the order of the Tweak field table.
    std::array<SpinEdit*, core::kTweakFields.size()> spinFields() const;
    SpinEdit* addField(QGroupBox* box, core::TweakField field, const char* label,
                       const char* labelName, int labelTop, int labelWidth, int fieldTop,
                       const char* hint);

    // One probe of the search: queries JoyId; true when it is the device looked for.
    bool probeJoyId();
    // What became of the last registration.
    enum class HotKeyState
    {
        InForce,
        Empty,          // no key in the field
        SwallowsTyping, // a bare letter, digit, Space, Enter, Esc, Tab or Backspace
        HeldElsewhere,
        NoSuchKey,
        NoDisplay,
    };
    void registerHotKey(std::uint16_t value);
    // A refusal is said once (stderr and a box) until the key is taken or another refusal
    // comes; taking the key after a refusal is said on stderr.
    void sayHotKeyState(std::uint16_t value, HotKeyState state);

    ZChainState& state_;
    IndicatorSettings& indicators_;
    const int left_;
    Services services_;
    QList<QWidget*> hiddenAtStartUp_;
    bool destroyed_ = false;
    std::uint16_t appliedHotKey_ = 0;
    HotKeyState hotKeyState_ = HotKeyState::InForce;
    std::optional<std::pair<std::uint16_t, HotKeyState>> saidRefusal_;

    SpinEdit* seID_ = nullptr;
    QLabel* lbConnected_ = nullptr;
    QLabel* lbMid_ = nullptr;
    QLabel* lbPid_ = nullptr;
    QLabel* lbAxes_ = nullptr;
    QLabel* lbButtons_ = nullptr;
    QLabel* lbName_ = nullptr;
    SpinEdit* sbZmax_ = nullptr;
    SpinEdit* sbZmin_ = nullptr;
    SpinEdit* seXZk_ = nullptr;
    SpinEdit* seYZk_ = nullptr;
    SpinEdit* sbZoffset_ = nullptr;
    SpinEdit* sbRadius_ = nullptr;
    SpinEdit* sbHisteresis_ = nullptr;
    SpinEdit* seSmooth_ = nullptr;
    SpinEdit* sbDZtime_ = nullptr;
    SpeedButton* btSearchVL_ = nullptr;
    QCheckBox* cbShow_ = nullptr;
    RadioGroup* rgZtype_ = nullptr;
    HotKeyEdit* hotKey_ = nullptr;
    QPushButton* bHotKey_ = nullptr;
    QTimer* tm1st_ = nullptr;
};

} // namespace vistrel::ui
