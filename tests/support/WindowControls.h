/*
 * Gives tests a typed handle on widgets inside a window by their Qt object names. Each constant
 * near the end is a small callable that holds one name and one widget type; calling it with a
 * window passes both to the shared lookup, which searches the widget tree and returns the match.
 * Nothing is cached, so a constant works on any window, including one rebuilt during a test. The
 * constants sit in the global namespace, so a test can write gZ(window) directly.
 */
#pragma once

#include "ui/TrackImage.h"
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

// The pointer stays owned by the window's widget tree and goes with it. It is not const even for a
// const window, so a test may click or change the control.
template <class T> T* control(const QWidget& window, const char* name)
{
    // Searches children at every depth and matches type and name together: a control with the
    // right name but another class comes back as null.
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        // qFatal() ends the whole test program, not just one test case, so no caller has to check
        // for null.
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    }
    return found;
}

// Called on a window, one of the names below returns its control of that name.
template <class T> struct Control
{
    // Only the pointer is kept; the constants below pass string literals, which last as long as
    // the program.
    const char* name;
    T* operator()(const QWidget& window) const { return control<T>(window, name); }
};

} // namespace window_controls

// The Indicators window.
inline constexpr window_controls::Control<vistrel::ui::Gauge> gZ{"gZ"};
inline constexpr window_controls::Control<vistrel::ui::Gauge> gZin{"gZin"};
inline constexpr window_controls::Control<vistrel::ui::Shape> shArea{"shArea"};
inline constexpr window_controls::Control<vistrel::ui::Shape> shCirc{"shCirc"};
inline constexpr window_controls::Control<vistrel::ui::FrameStrip> aimScale{"aimScale"};
inline constexpr window_controls::Control<vistrel::ui::FrameStrip> aimTG{"aimTG"};
inline constexpr window_controls::Control<vistrel::ui::TrackImage> imFon{"imFon"};
// Object names are case-sensitive: the constant starts with a small letter, the name looked up
// with a capital.
inline constexpr window_controls::Control<vistrel::ui::Panel> panel{"Panel"};
inline constexpr window_controls::Control<vistrel::ui::SpeedButton> sbMOVE{"sbMOVE"};
inline constexpr window_controls::Control<QCheckBox> cbInvertX{"cbInvertX"};
inline constexpr window_controls::Control<QCheckBox> cbInvertY{"cbInvertY"};
inline constexpr window_controls::Control<QCheckBox> cbSwapAxes{"cbSwapAxes"};
inline constexpr window_controls::Control<QCheckBox> cbShowTrack{"cbShowTrack"};
inline constexpr window_controls::Control<QLabel> lbX{"lbX"};
inline constexpr window_controls::Control<QLabel> lbY{"lbY"};
inline constexpr window_controls::Control<QLabel> lbZ{"lbZ"};

// The Tweak window.
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> seID{"seID"};
// The prefix does not tell the type: sbZmax is a SpinEdit, while sbMOVE above is a SpeedButton.
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> sbZmax{"sbZmax"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> sbZmin{"sbZmin"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> seXZk{"seXZk"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> seYZk{"seYZk"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> sbRadius{"sbRadius"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> sbHisteresis{"sbHisteresis"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> seSmooth{"seSmooth"};
inline constexpr window_controls::Control<vistrel::ui::SpinEdit> sbDZtime{"sbDZtime"};
inline constexpr window_controls::Control<vistrel::ui::RadioGroup> rgZtype{"rgZtype"};
inline constexpr window_controls::Control<QCheckBox> cbShow{"cbShow"};
inline constexpr window_controls::Control<vistrel::ui::HotKeyEdit> HotKey{"HotKey"};
inline constexpr window_controls::Control<QPushButton> bHotKey{"bHotKey"};
inline constexpr window_controls::Control<QLabel> lbConnected{"lbConnected"};
inline constexpr window_controls::Control<QLabel> lbMid{"lbMid"};
inline constexpr window_controls::Control<QLabel> lbPid{"lbPid"};
inline constexpr window_controls::Control<QLabel> lbAxes{"lbAxes"};
inline constexpr window_controls::Control<QLabel> lbButtons{"lbButtons"};
inline constexpr window_controls::Control<QLabel> lbName{"lbName"};
