#include "ui/components/GroupBox.h"

#include "ui/components/Fonts.h"

#include <QImage>
#include <QTest>

using vistrel::ui::GroupBox;

namespace {

// The box alone, painted on a plain background.
QImage paint(GroupBox& box)
{
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(box.palette().color(QPalette::Window));
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool rowHasColour(const QImage& image, int y, int fromX, int toX, QRgb colour)
{
    for (int x = fromX; x < toX; ++x) {
        if (image.pixel(x, y) == colour) {
            return true;
        }
    }
    return false;
}

} // namespace

class GroupBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void frameRunsThroughTheCaptionsMiddle_data();
    void frameRunsThroughTheCaptionsMiddle();
};

void GroupBoxTest::frameRunsThroughTheCaptionsMiddle_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("caption") << " Z-axe: ";
    QTest::newRow("no caption") << "";
}

// Children are placed from the caption's line down (the first row of the Tweak window's
// " Z-axe: " box at y = 8): the frame's top line lies above them, at the caption's middle,
// and the caption breaks it.
void GroupBoxTest::frameRunsThroughTheCaptionsMiddle()
{
    QFETCH(QString, caption);
    GroupBox box(caption);
    box.setFont(vistrel::ui::windowBoldFont());
    box.resize(153, 273);
    const QImage image = paint(box);
    const QRgb shadow = box.palette().color(QPalette::Dark).rgb();
    const QRgb light = box.palette().color(QPalette::Light).rgb();
    const int lineHeight = box.fontMetrics().height();
    const int top = box.frameTop();

    QCOMPARE(top, lineHeight / 2 - 1);
    QVERIFY(top < 8);
    QCOMPARE(image.pixel(2, top), shadow);
    QCOMPARE(image.pixel(2, top + 1), light);
    QCOMPARE(image.pixel(box.width() - 2, top), shadow);
    QCOMPARE(image.pixel(0, box.height() / 2), shadow);
    QCOMPARE(image.pixel(box.width() - 1, box.height() / 2), light);
    QCOMPARE(image.pixel(box.width() / 2, box.height() - 1), light);
    // Nothing of the frame below the caption's line, inside its sides.
    for (int y = lineHeight; y < box.height() - 2; ++y) {
        QVERIFY2(!rowHasColour(image, y, 2, box.width() - 2, shadow),
                 qPrintable(QString::number(y)));
    }
    const QRect captionArea = box.captionRect();
    if (caption.isEmpty()) {
        QVERIFY(captionArea.isEmpty());
        QCOMPARE(image.pixel(12, top), shadow);
    } else {
        QCOMPARE(captionArea.topLeft(), QPoint(8, 0));
        QVERIFY(!rowHasColour(image, top, captionArea.left(), captionArea.right(), shadow));
    }
}

QTEST_MAIN(GroupBoxTest)
#include "GroupBoxTest.moc"
