/*
 * Checks drawn pictures against exact coordinates and colours: a strip of crosshair frames, a
 * strip of scale ticks, a list of single glyphs and the eye icon. Each table in a _data() slot
 * feeds the slot of the same name, which Qt Test runs once per row while QFETCH reads the columns
 * by name. The drawing functions return QImage, so the checks read pixels directly and show no
 * window. The tray frames also serve as the reference for the application icon, which ties those
 * two tests together.
 */
#include "ui/pictures/Pictures.h"

#include <QTest>
#include <functional>

namespace pictures = vistrel::ui::pictures;

namespace {

// QColor equality includes alpha, so a pixel of the right hue that is partly transparent still
// fails against these opaque colours. Blended edge pixels fail too, which makes the tables below
// exact to the pixel.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

// Counts a pixel as soon as its alpha is above zero, so even a faint one counts. A result of zero
// means that the whole image is transparent.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// Mean column of the blue pixels: where the eye looks.
double irisX(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Thresholds rather than equality let slightly blended iris pixels count. White is
            // kept out by its red and green of 255, black by its blue of 0.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                sum += x;
                ++count;
            }
        }
    }
    // An image without blue gives -1, a column that no image has, instead of a division by zero.
    return count > 0 ? sum / count : -1;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void crosshairFrames_data();
    void crosshairFrames();
    void stepScaleTicks_data();
    void stepScaleTicks();
    void sizes_data();
    void sizes();
    void trayEyeLooksStraightLeftStraightRight();
    void applicationIconIsTheTrayEyeAtAnySize();
};

void PicturesTest::crosshairFrames_data()
{
    QTest::addColumn<int>("frame");
    // Coordinates are relative to the 64-pixel frame, whose cross is centred on (31, 31). The test
    // adds the frame's offset in the strip.
    QTest::addColumn<QPoint>("pixel"); // inside the frame
    QTest::addColumn<QColor>("colour");

    // The middle three pixels of each arm stay background: columns 30 to 32 on row 31, rows 30 to
    // 32 on column 31. The cross begins two pixels from the centre, at 29 on the left.
    QTest::newRow("centre left open") << 0 << QPoint(31, 31) << kWhite;
    QTest::newRow("gap left") << 0 << QPoint(30, 31) << kWhite;
    QTest::newRow("gap right") << 0 << QPoint(32, 31) << kWhite;
    QTest::newRow("gap above") << 0 << QPoint(31, 30) << kWhite;
    QTest::newRow("gap below") << 0 << QPoint(31, 32) << kWhite;
    QTest::newRow("cross starts after the gap, red inside") << 0 << QPoint(29, 31) << kRed;
    // The ring is two pixels thick, red outside and black inside, while the cross is red within
    // the ring and black beyond it. Along row 31 this reads 36 red, 37 black, 38 red, 39 black, so
    // a ring shifted by one pixel fails at least one row.
    QTest::newRow("frame 0 ring outside at 7") << 0 << QPoint(38, 31) << kRed;
    QTest::newRow("frame 0 ring inside at 6") << 0 << QPoint(37, 31) << kBlack;
    QTest::newRow("frame 0 cross inside the ring") << 0 << QPoint(36, 31) << kRed;
    QTest::newRow("frame 0 cross outside the ring") << 0 << QPoint(39, 31) << kBlack;
    QTest::newRow("frame 0 ring above") << 0 << QPoint(31, 24) << kRed;
    QTest::newRow("frame 0 cross ends at 62") << 0 << QPoint(31, 62) << kBlack;
    QTest::newRow("frame 0 nothing past 62") << 0 << QPoint(31, 63) << kWhite;
    QTest::newRow("frame 0 off the lines") << 0 << QPoint(40, 40) << kWhite;
    // The outer radius grows by two per frame: 7 in frame 0, 7 + 12 = 19 in frame 6 and 7 + 24 =
    // 31 in frame 12. The last ring therefore spans columns 0 to 62 and leaves column 63 empty.
    QTest::newRow("frame 6 ring outside at 19") << 6 << QPoint(50, 31) << kRed;
    QTest::newRow("frame 6 ring inside at 18") << 6 << QPoint(49, 31) << kBlack;
    QTest::newRow("frame 6 cross outside") << 6 << QPoint(51, 31) << kBlack;
    // Off the axes the radius has to be rounded. Offsets (13, 14) lie about 19.1 from the centre
    // and belong to the red circle, offsets (13, 13) lie about 18.4 away and belong to the black
    // one.
    QTest::newRow("frame 6 ring on the diagonal, outside") << 6 << QPoint(44, 45) << kRed;
    QTest::newRow("frame 6 ring on the diagonal, inside") << 6 << QPoint(44, 44) << kBlack;
    QTest::newRow("frame 12 ring outside at 31") << 12 << QPoint(62, 31) << kRed;
    QTest::newRow("frame 12 ring left edge") << 12 << QPoint(0, 31) << kRed;
    QTest::newRow("frame 12 ring top edge") << 12 << QPoint(31, 0) << kRed;
    QTest::newRow("frame 12 ring inside at 30") << 12 << QPoint(61, 31) << kBlack;
    QTest::newRow("frame 12 last column empty") << 12 << QPoint(63, 31) << kWhite;
    QTest::newRow("bottom-left pixel is the background") << 0 << QPoint(0, 63) << kWhite;
}

void PicturesTest::crosshairFrames()
{
    QFETCH(int, frame);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);

    // Static, so the strip is drawn once and shared by all rows; being const, it cannot carry
    // changes from one row to the next.
    static const QImage strip = pictures::crosshairStrip();
    QCOMPARE(strip.size(), QSize(832, 64));
    // Thirteen frames of 64 pixels stand side by side, hence the width of 832. Pixel (62, 31) of
    // frame 12 is read at column 768 + 62 = 830.
    QCOMPARE(strip.pixelColor(pixel + QPoint(64 * frame, 0)), colour);
}

void PicturesTest::stepScaleTicks_data()
{
    QTest::addColumn<QPoint>("pixel"); // in the whole 16 x 256 strip
    QTest::addColumn<QColor>("colour");

    // The two modes share the strip: the mode 3 rows probe columns 0 to 7, the mode 13 rows
    // columns 8 to 15. A tick covers seven columns, and its grey shadow is the same line moved one
    // pixel right and down, so (7, 1) is grey while (0, 1) stays background.
    QTest::newRow("mode 3: top tick") << QPoint(0, 0) << kBlack;
    QTest::newRow("mode 3: tick is 7 long") << QPoint(6, 0) << kBlack;
    QTest::newRow("mode 3: and no longer") << QPoint(7, 0) << kSilver;
    QTest::newRow("mode 3: shadow below and right") << QPoint(7, 1) << kGrey;
    QTest::newRow("mode 3: shadow starts one right") << QPoint(0, 1) << kSilver;
    QTest::newRow("mode 3: bottom tick") << QPoint(3, 254) << kBlack;
    QTest::newRow("mode 3: bottom shadow") << QPoint(3, 255) << kGrey;
    // Row 139 does carry a tick in the mode 13 half, so this row fails if a tick runs across both
    // halves.
    QTest::newRow("mode 3: no middle ticks") << QPoint(3, 139) << kSilver;
    QTest::newRow("mode 13: tick at 23") << QPoint(8, 23) << kBlack;
    QTest::newRow("mode 13: tick at 139") << QPoint(14, 139) << kBlack;
    QTest::newRow("mode 13: shadow at 140") << QPoint(15, 140) << kGrey;
    QTest::newRow("mode 13: none at 138") << QPoint(10, 138) << kSilver;
    QTest::newRow("bottom-left pixel is the background") << QPoint(0, 255) << kSilver;
}

void PicturesTest::stepScaleTicks()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);

    static const QImage strip = pictures::stepScaleStrip();
    QCOMPARE(strip.size(), QSize(16, 256));
    QCOMPARE(strip.pixelColor(pixel), colour);
}

void PicturesTest::sizes_data()
{
    // A row's values must match the column types exactly. Wrapping each function in std::function
    // deduces std::function<QImage()>, whereas a bare function pointer would not fit the column.
    QTest::addColumn<std::function<QImage()>>("draw");
    QTest::addColumn<QSize>("size");

    QTest::newRow("Z moving glyph") << std::function(pictures::zMovingGlyph) << QSize(16, 24);
    QTest::newRow("binoculars") << std::function(pictures::binocularsGlyph) << QSize(16, 16);
    QTest::newRow("up triangle") << std::function(pictures::receiverUpTriangle) << QSize(20, 13);
    QTest::newRow("down triangle")
        << std::function(pictures::receiverDownTriangle) << QSize(20, 13);
    QTest::newRow("slider thumb") << std::function(pictures::sliderThumb) << QSize(16, 16);
    QTest::newRow("slider ruler") << std::function(pictures::sliderRuler) << QSize(16, 256);
    QTest::newRow("closed eye") << std::function(pictures::trayClosedEye) << QSize(32, 32);
    QTest::newRow("menu eye") << std::function(pictures::menuOpenEye) << QSize(32, 32);
    QTest::newRow("wrench and hammer")
        << std::function(pictures::menuWrenchHammer) << QSize(32, 32);
    QTest::newRow("menu slider") << std::function(pictures::menuSlider) << QSize(32, 32);
    QTest::newRow("info bubble") << std::function(pictures::menuInfo) << QSize(32, 32);
    QTest::newRow("exit door") << std::function(pictures::menuExitDoor) << QSize(16, 16);
}

void PicturesTest::sizes()
{
    QFETCH(std::function<QImage()>, draw);
    QFETCH(QSize, size);

    const QImage image = draw();
    QCOMPARE(image.size(), size);
    // Something is drawn, and the corners are see-through.
    QVERIFY(opaquePixels(image) > 0);
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
}

void PicturesTest::trayEyeLooksStraightLeftStraightRight()
{
    const auto frames = pictures::trayOpenEyeFrames();
    for (const QImage& frame : frames) {
        QCOMPARE(frame.size(), QSize(32, 32));
    }
    // The order is straight, left, straight, right. The comparisons here only tell which pictures
    // differ; the direction comes from the mean blue column, which must move by more than two
    // pixels to either side.
    QCOMPARE(frames[0], frames[2]);
    QVERIFY(frames[0] != frames[1]);
    QVERIFY(frames[1] != frames[3]);
    const double straight = irisX(frames[0]);
    QVERIFY(irisX(frames[1]) < straight - 2);
    QVERIFY(irisX(frames[3]) > straight + 2);
}

// The icon of the menus is the straight-looking tray eye, drawn anew at each size rather than
// blown up from 32 pixels.
void PicturesTest::applicationIconIsTheTrayEyeAtAnySize()
{
    // Image equality compares the pixels, so at 32 the icon must match the tray frame exactly, not
    // just resemble it.
    QCOMPARE(pictures::applicationIcon(32), pictures::trayOpenEyeFrames()[0]);
    const QImage big = pictures::applicationIcon(256);
    QCOMPARE(big.size(), QSize(256, 256));
    // Eight times the 32-pixel grid: pupil in the centre, blue iris beside it, the black disc
    // above the eye, a see-through corner.
    QCOMPARE(big.pixel(128, 128), qRgba(0, 0, 0, 255));
    // Column 163 is about 20.4 on the 32-pixel grid, some 4.4 units right of the centre at 16. Row
    // 20 in the next check is 2.5 units from the top.
    QCOMPARE(big.pixel(128 + 35, 128), qRgba(0, 0, 255, 255));
    QCOMPARE(big.pixel(128, 20), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(big.pixel(0, 0)), 0);
}

// The moc output is included after the class because the class is declared in this .cpp. Qt Test
// finds the slots through that meta-object, and the program would not link without it.
QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
