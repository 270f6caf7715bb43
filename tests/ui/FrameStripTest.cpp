/*
 * Checks a widget that cuts a wide picture into equal frames and shows one at a time. Every test
 * loads a strip first and then picks a frame, except the click test, which needs no picture.
 * Pixels are compared both in the frame image and as painted over a parent, because the strip's
 * bottom-left colour has to turn transparent without altering any other colour.
 */
#include "ui/components/FrameStrip.h"

#include "ui/pictures/Pictures.h"

#include <QSignalSpy>
#include <QTest>

using vistrel::ui::FrameStrip;
namespace pictures = vistrel::ui::pictures;

class FrameStripTest : public QObject
{
    Q_OBJECT

private slots:
    void frameSelection_data();
    void frameSelection();
    void bottomLeftColourIsTransparent();
    void framesKeepEveryPixel_data();
    void framesKeepEveryPixel();
    void clicked();
};

void FrameStripTest::frameSelection_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");

    // 13 frames, frame 7 shown before.
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 12 << 12;
    // Valid frames are 0 to 12, so 13 is ignored and frame 7 stays.
    QTest::newRow("past the last is refused") << 13 << 7;
    // A negative number is not kept as given: -5 reads back as -1.
    QTest::newRow("negative shows none") << -5 << -1;
}

void FrameStripTest::frameSelection()
{
    QFETCH(int, set);
    QFETCH(int, shown);

    FrameStrip strip;
    strip.setStrip(pictures::crosshairStrip(), pictures::kCrosshairFrames);
    QCOMPARE(strip.frameSize(), QSize(64, 64));
    // Starting from 7 tells a refused number apart from a fall back to frame 0.
    strip.setFrame(7);
    strip.setFrame(set);
    QCOMPARE(strip.frame(), shown);
    // The frame image is null exactly when no frame is shown.
    QCOMPARE(strip.frameImage().isNull(), shown < 0);
}

void FrameStripTest::bottomLeftColourIsTransparent()
{
    // Drawn over a green parent: white shows the parent, the glyph's lines stay.
    QWidget parent;
    parent.resize(64, 64);
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::green);
    parent.setPalette(palette);
    auto* strip = new FrameStrip(&parent);
    strip->setGeometry(0, 0, 64, 64);
    strip->setStrip(pictures::crosshairStrip(), pictures::kCrosshairFrames);
    strip->setFrame(6);

    // Grabbing the parent paints the strip over it, so transparent pixels come out green.
    const QImage shown = parent.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(31, 31), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(31 + 19, 31), QColor(Qt::red)); // ring of frame 6
    QCOMPARE(shown.pixelColor(0, 31), QColor(Qt::black));     // cross outside the ring
}

void FrameStripTest::framesKeepEveryPixel_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("frames");

    QTest::newRow("crosshair, a few colours")
        << pictures::crosshairStrip() << pictures::kCrosshairFrames;
    // More colours than a byte per pixel can index.
    QImage gradient(40 * 3, 20, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x) {
            // Red reaches 238 and green 228, so neither wraps, and together they differ for each x
            // and y: 120 * 20 gives 2400 distinct colours.
            gradient.setPixel(x, y, qRgb(x * 2, y * 12, (x * y) % 256));
        }
    }
    QTest::newRow("gradient, 2400 colours") << gradient << 3;
}

void FrameStripTest::framesKeepEveryPixel()
{
    QFETCH(QImage, picture);
    QFETCH(int, frames);

    FrameStrip strip;
    strip.setStrip(picture, frames);
    // Taken once from the whole strip, not from each frame. In the gradient this colour occurs at
    // one pixel only, so frames 1 and 2 must come back fully opaque.
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    const int width = picture.width() / frames;
    for (int frame = 0; frame < frames; ++frame) {
        strip.setFrame(frame);
        const QImage shown = strip.frameImage();
        QCOMPARE(shown.size(), QSize(width, picture.height()));
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Frame 2 of the gradient starts at column 80, so its pixel 5 is column 85 of the
                // picture.
                const QRgb original = picture.pixel(frame * width + x, y);
                const QRgb expected = original == transparent ? qRgba(0, 0, 0, 0) : original;
                // Compared by hand so that a failure names the frame and pixel.
                if (shown.pixel(x, y) != expected) {
                    QFAIL(qPrintable(
                        QStringLiteral("frame %1, pixel %2,%3").arg(frame).arg(x).arg(y)));
                }
            }
        }
    }
}

void FrameStripTest::clicked()
{
    FrameStrip strip;
    strip.resize(8, 256);
    QSignalSpy spy(&strip, &FrameStrip::clicked);
    QTest::mouseClick(&strip, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(FrameStripTest)
#include "FrameStripTest.moc"
