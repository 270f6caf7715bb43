/*
 * Checks a vertical gauge whose bounds and progress are set one at a time, in orders that pass
 * through a minimum above the maximum. Each row is a small script of assignments; the test replays
 * it, then compares the stored values, the computed bar height and the painted rows. The gauge is
 * 256 rows high, so the expected height is the filled share of 256.
 */
#include "ui/components/Gauge.h"

#include <QTest>
#include <climits>

using vistrel::ui::Gauge;

class GaugeTest : public QObject
{
    Q_OBJECT

private slots:
    void boundsSetOneAtATime_data();
    void boundsSetOneAtATime();
};

void GaugeTest::boundsSetOneAtATime_data()
{
    QTest::addColumn<QString>("steps"); // "min=…;max=…;progress=…" applied in order
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("filled"); // rows of 256

    const QString design = "min=30000;max=35500;";
    // 2750 of a range of 5500 is half, so 128 of 256 rows.
    QTest::newRow("half way") << design + "progress=32750" << 30000 << 35500 << 32750 << 128;
    QTest::newRow("below: empty") << design + "progress=100" << 30000 << 35500 << 30000 << 0;
    QTest::newRow("above: full") << design + "progress=65535" << 30000 << 35500 << 35500 << 256;
    // With the bounds crossed, progress ends at the minimum, 30000, and the bar is empty.
    QTest::newRow("new maximum under the old minimum")
        << design + "progress=31000;max=20000" << 30000 << 20000 << 30000 << 0;
    // Progress does not stay at 30000 or return to 31000: once the minimum drops to 100 it is held
    // at the maximum, 20000, which fills the bar.
    QTest::newRow("then the minimum follows")
        << design + "progress=31000;max=20000;min=100" << 100 << 20000 << 20000 << 256;
    QTest::newRow("new minimum over the old maximum, then the maximum")
        << design + "min=40000;max=65500;progress=52750" << 40000 << 65500 << 52750 << 128;
    // A range of zero has no share to compute, so the bar counts as empty, not full.
    QTest::newRow("equal bounds show empty")
        << "min=500;max=500;progress=500" << 500 << 500 << 500 << 0;
    // The range is 2^32 - 1, too wide for an int, and 0 lies 2^31 above the minimum, which gives
    // 128 rows.
    QTest::newRow("widest range does not overflow")
        << QString("min=%1;max=%2;progress=0").arg(INT_MIN).arg(INT_MAX) << INT_MIN << INT_MAX << 0
        << 128;
}

void GaugeTest::boundsSetOneAtATime()
{
    QFETCH(QString, steps);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, progress);
    QFETCH(int, filled);

    Gauge gauge;
    gauge.resize(8, 256);
    gauge.setBackgroundColor(Qt::black);
    gauge.setBarColor(Qt::cyan);
    for (const QString& step : steps.split(u';')) {
        const QString name = step.section(u'=', 0, 0);
        const int value = step.section(u'=', 1).toInt();
        if (name == "min") {
            gauge.setMinValue(value);
        } else if (name == "max") {
            gauge.setMaxValue(value);
        } else {
            gauge.setProgress(value);
        }
    }
    QCOMPARE(gauge.minValue(), min);
    QCOMPARE(gauge.maxValue(), max);
    QCOMPARE(gauge.progress(), progress);
    QCOMPARE(gauge.filledHeight(), filled);

    // The bar is drawn from the bottom, as many rows as filled.
    const QImage shown = gauge.grab().toImage();
    int barRows = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const bool bar = shown.pixelColor(4, y) == QColor(Qt::cyan);
        // With 128 filled, rows 0 to 127 must be background and rows 128 to 255 bar.
        QCOMPARE(bar, y >= shown.height() - filled);
        barRows += bar ? 1 : 0;
    }
    QCOMPARE(barRows, filled);
}

QTEST_MAIN(GaugeTest)
#include "GaugeTest.moc"
