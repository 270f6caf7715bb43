/*
 * Builds two frame strips pixel by pixel and two small glyphs with QPainter. The strips are
 * written with setPixel and no smoothing, so their background stays one exact colour that can be
 * made transparent. Helpers paint relative to a frame's left edge, which is its index times the
 * frame width. Both strips leave their bottom-left pixel in the background colour.
 */
#include "ui/pictures/Canvas.h"
#include "ui/pictures/Pictures.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdlib>

namespace vistrel::ui::pictures {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kGrey = qRgb(128, 128, 128);

constexpr int kCentre = 31;   // centre pixel of a crosshair frame
constexpr int kCrossEnd = 62; // last pixel of the cross lines

// The one-pixel ring a pixel lies on: its distance from the centre, rounded.
int ringOf(int dx, int dy)
{
    // With dx 5 and dy 5 the distance 7.07 rounds to 7, so the pixel lies on ring 7.
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

bool onCross(int dx, int dy)
{
    return (dy == 0 && std::abs(dx) > 1) || (dx == 0 && std::abs(dy) > 1);
}

void drawCrosshairFrame(QImage& strip, int left, int outerRadius)
{
    // Row and column 63 of the frame are not visited and keep the background; the largest ring,
    // radius 31, just reaches pixels 0 and 62.
    for (int y = 0; y <= kCrossEnd; ++y) {
        for (int x = 0; x <= kCrossEnd; ++x) {
            const int dx = x - kCentre;
            const int dy = y - kCentre;
            const int ring = ringOf(dx, dy);
            // The ring is tested before the cross, so it wins where they meet. With radius 7, on
            // row 31, pixel 36 is red cross, 37 black ring, 38 red ring and 39 black cross.
            if (ring == outerRadius) {
                strip.setPixel(left + x, y, kRed);
            } else if (ring == outerRadius - 1) {
                strip.setPixel(left + x, y, kBlack);
            } else if (onCross(dx, dy)) {
                strip.setPixel(left + x, y, ring < outerRadius ? kRed : kBlack);
            }
        }
    }
}

constexpr int kTickLength = 7;

void drawTick(QImage& strip, int left, int row)
{
    for (int i = 0; i < kTickLength; ++i) {
        strip.setPixel(left + i, row, kBlack);
        // The grey pixels take columns 1 to 7, still inside the 8-pixel frame. For row 254 they
        // land on row 255, the last one.
        if (row + 1 < strip.height()) {
            strip.setPixel(left + i + 1, row + 1, kGrey);
        }
    }
}

} // namespace

QImage crosshairStrip()
{
    QImage strip(kCrosshairFrameSize * kCrosshairFrames, kCrosshairFrameSize, QImage::Format_RGB32);
    strip.fill(kWhite);
    for (int k = 0; k < kCrosshairFrames; ++k) {
        drawCrosshairFrame(strip, k * kCrosshairFrameSize, crosshairRadius(k));
    }
    return strip;
}

const std::array<int, 12>& stepScaleRows13()
{
    // Eleven gaps share 254 rows: entry i is i * 254 / 11 rounded, so entry 6 is 138.5, taken as
    // 139.
    static const std::array<int, 12> rows{0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231, 254};
    return rows;
}

QImage stepScaleStrip()
{
    QImage strip(kStepScaleFrameWidth * kStepScaleFrames, kStepScaleHeight, QImage::Format_RGB32);
    strip.fill(kSilver);
    drawTick(strip, 0, 0);
    drawTick(strip, 0, 254);
    for (int row : stepScaleRows13()) {
        drawTick(strip, kStepScaleFrameWidth, row);
    }
    return strip;
}

QImage zMovingGlyph()
{
    QImage image = transparentCanvas(16, 24);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kRed));
    p.drawPolygon(QPolygon({QPoint(8, 0), QPoint(15, 8), QPoint(1, 8)}));
    p.drawPolygon(QPolygon({QPoint(1, 15), QPoint(15, 15), QPoint(8, 23)}));
    p.setBrush(QColor(kBlack));
    p.drawRect(2, 10, 12, 3);
    return image;
}

QImage binocularsGlyph()
{
    QImage image = transparentCanvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(kBlack), 1));
    p.setBrush(QColor(64, 64, 64));
    p.drawRoundedRect(QRectF(1.5, 3.5, 5, 9), 1.5, 1.5); // left barrel
    p.drawRoundedRect(QRectF(9.5, 3.5, 5, 9), 1.5, 1.5); // right barrel
    p.drawRect(QRectF(6.5, 5.5, 3, 3));                  // bridge
    p.setBrush(QColor(0, 160, 224));
    p.drawEllipse(QRectF(1.5, 10.5, 5, 5)); // lenses
    p.drawEllipse(QRectF(9.5, 10.5, 5, 5));
    return image;
}

} // namespace vistrel::ui::pictures
