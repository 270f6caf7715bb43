#pragma once

#include "ui/TrackImage.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"
#include "ui/components/FrameStrip.h"
#include "ui/components/Gauge.h"
#include "ui/components/HotKeyEdit.h"
#include "ui/components/Panel.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/Shape.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The controls of the Indicators and Tweak windows that only tests reach, found by the object
// names the windows give them. A name that is not there fails the test at once.
namespace window_controls {

template <class T> T* control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    }
    return found;
}

} // namespace window_controls

inline vistrel::ui::Gauge* gZ(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::Gauge>(window, "gZ");
}

inline vistrel::ui::Gauge* gZin(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::Gauge>(window, "gZin");
}

inline vistrel::ui::Shape* shArea(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::Shape>(window, "shArea");
}

inline vistrel::ui::Shape* shCirc(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::Shape>(window, "shCirc");
}

inline vistrel::ui::FrameStrip* aimScale(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::FrameStrip>(window, "aimScale");
}

inline vistrel::ui::FrameStrip* aimTG(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::FrameStrip>(window, "aimTG");
}

inline vistrel::ui::TrackImage* imFon(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::TrackImage>(window, "imFon");
}

inline vistrel::ui::Panel* panel(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::Panel>(window, "Panel");
}

inline vistrel::ui::SpeedButton* sbMOVE(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<vistrel::ui::SpeedButton>(window, "sbMOVE");
}

inline QCheckBox* cbInvertX(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QCheckBox>(window, "cbInvertX");
}

inline QCheckBox* cbInvertY(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QCheckBox>(window, "cbInvertY");
}

inline QCheckBox* cbSwapAxes(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QCheckBox>(window, "cbSwapAxes");
}

inline QCheckBox* cbShowTrack(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QCheckBox>(window, "cbShowTrack");
}

inline QLabel* lbX(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QLabel>(window, "lbX");
}

inline QLabel* lbY(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QLabel>(window, "lbY");
}

inline QLabel* lbZ(const vistrel::ui::TfmMain& window)
{
    return window_controls::control<QLabel>(window, "lbZ");
}

inline vistrel::ui::SpinEdit* seID(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "seID");
}

inline vistrel::ui::SpinEdit* sbZmax(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "sbZmax");
}

inline vistrel::ui::SpinEdit* sbZmin(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "sbZmin");
}

inline vistrel::ui::SpinEdit* seXZk(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "seXZk");
}

inline vistrel::ui::SpinEdit* seYZk(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "seYZk");
}

inline vistrel::ui::SpinEdit* sbRadius(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "sbRadius");
}

inline vistrel::ui::SpinEdit* sbHisteresis(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "sbHisteresis");
}

inline vistrel::ui::SpinEdit* sbDZtime(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::SpinEdit>(window, "sbDZtime");
}

inline vistrel::ui::RadioGroup* rgZtype(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::RadioGroup>(window, "rgZtype");
}

inline QCheckBox* cbShow(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QCheckBox>(window, "cbShow");
}

inline vistrel::ui::HotKeyEdit* HotKey(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<vistrel::ui::HotKeyEdit>(window, "HotKey");
}

inline QPushButton* bHotKey(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QPushButton>(window, "bHotKey");
}

inline QLabel* lbConnected(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbConnected");
}

inline QLabel* lbMid(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbMid");
}

inline QLabel* lbPid(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbPid");
}

inline QLabel* lbAxes(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbAxes");
}

inline QLabel* lbButtons(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbButtons");
}

inline QLabel* lbName(const vistrel::ui::TfmTurning& window)
{
    return window_controls::control<QLabel>(window, "lbName");
}
