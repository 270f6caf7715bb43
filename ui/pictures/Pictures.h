#pragma once

#include <QImage>
#include <array>

class QPainter;

// Every picture the windows show, drawn with QPainter when asked for, so the program
// carries no image files. Glyphs and icons come with a transparent background; the two
// frame strips keep their background colour, which the frame-strip image makes
// transparent (its bottom-left pixel).
namespace vistrel::ui::pictures {

inline constexpr int kCrosshairFrames = 13;
inline constexpr int kCrosshairFrameSize = 64;
inline constexpr int kStepScaleFrames = 2;
inline constexpr int kStepScaleFrameWidth = 8;
inline constexpr int kStepScaleHeight = 256;

// Crosshair glyph: 13 frames of 64 x 64 side by side on white. Frame k has a cross
// through pixel (31, 31), open over pixels 30..32, and a two-pixel ring (red outside,
// black inside) of outer radius 7 + 2k; the cross is red inside the ring, black outside.
QImage crosshairStrip();
// Outer radius of the ring in crosshair frame k.
constexpr int crosshairRadius(int frame)
{
    return 7 + 2 * frame;
}

// Step scale: 2 frames of 8 x 256 on silver; a tick is a 7-pixel black line with a
// grey one below and right of it. Frame 0 (mode "3") ticks rows 0 and 254, frame 1
// (mode "13") twelve rows.
QImage stepScaleStrip();
// Rows that carry a tick in the given step-scale frame.
const std::array<int, 12>& stepScaleRows13();

// Glyph of the Z moving button: red up triangle, black bar, red down triangle (16 x 24).
QImage zMovingGlyph();
// Binoculars for the search button (16 x 16).
QImage binocularsGlyph();

// Receiver window: red triangles (20 x 13), the slider's thumb (16 x 16: black knob, red
// rim, yellow highlight) and its ruler (16 x 256: black bar with rounded ends).
QImage receiverUpTriangle();
QImage receiverDownTriangle();
QImage sliderThumb();
QImage sliderRuler();

// Tray icon (32 x 32): the closed eye while Z control is off, and the four frames of the
// moving eye: straight, left, straight, right.
QImage trayClosedEye();
std::array<QImage, 4> trayOpenEyeFrames();
// The program's icon in the desktop's menus (size x size): the tray's open eye looking
// straight, drawn at that size.
QImage applicationIcon(int size);
// The same icon painted on the 32 x 32 grid of any paint device (the scalable icon). The
// iris lies inside the eye's outline, so the clip that the tray frames need changes nothing
// here and a paint device without clipping gets the same picture.
void paintApplicationIcon(QPainter& painter);

// Tray menu pictures.
QImage menuOpenEye();      // 32 x 32
QImage menuWrenchHammer(); // 32 x 32
QImage menuSlider();       // 32 x 32, vertical slider with a red knob
QImage menuInfo();         // 32 x 32, an "i" in a speech bubble
QImage menuExitDoor();     // 16 x 16, an open door

} // namespace vistrel::ui::pictures
