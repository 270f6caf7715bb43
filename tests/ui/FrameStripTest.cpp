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
    void clicked();
};

void FrameStripTest::frameSelection_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");

    // 13 frames, frame 7 shown before.
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 12 << 12;
    QTest::newRow("past the last is refused") << 13 << 7;
    QTest::newRow("negative shows none") << -5 << -1;
}

void FrameStripTest::frameSelection()
{
    QFETCH(int, set);
    QFETCH(int, shown);

    FrameStrip strip;
    strip.setStrip(pictures::crosshairStrip(), pictures::kCrosshairFrames);
    QCOMPARE(strip.frameSize(), QSize(64, 64));
    strip.setFrame(7);
    strip.setFrame(set);
    QCOMPARE(strip.frame(), shown);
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

    const QImage shown = parent.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(31, 31), QColor(Qt::green));
    QCOMPARE(shown.pixelColor(31 + 19, 31), QColor(Qt::red)); // ring of frame 6
    QCOMPARE(shown.pixelColor(0, 31), QColor(Qt::black));     // cross outside the ring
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
