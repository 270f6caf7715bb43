/*
 * Tests a small sign window that stays 16 by 16, shows its state by its background colour and can
 * be dragged by the mouse. Stored positions come from an ini file written for the row, while tests
 * that need none pass an empty path. Colours are checked on a grabbed image of the widget.
 * Dragging is simulated by mouse events built from screen coordinates and sent straight to the
 * sign or to the label on it.
 */
#include "ui/SignZu.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using vistrel::ui::TfmSignZ;

namespace {

// The local point is worked out from the screen point at each call, since the sign moves between
// events and an earlier local point would be stale. The button is the one that caused the event,
// none for a move; the buttons are those held down after it.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class SignZuTest : public QObject
{
    Q_OBJECT

private slots:
    void staysSixteenBySixteen_data();
    void staysSixteenBySixteen();
    void isABlackZOnLimeOrGreyWhenPaused_data();
    void isABlackZOnLimeOrGreyWhenPaused();
    void dragsByAnyPoint_data();
    void dragsByAnyPoint();
};

void SignZuTest::staysSixteenBySixteen_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QPoint>("shownAt");
    QTest::newRow("no file") << QByteArray() << QPoint(0, 0);
    // NormPos holds left, top, right and bottom: 145 - 30 = 115 and 86 - 40 = 46 give the stored
    // size, of which nothing may show. The tiny row stores 2 by 2 in the same way.
    QTest::newRow("size of the design")
        << QByteArray("[TfmSignZ]\nNormPos=30,40,145,86\n") << QPoint(30, 40);
    QTest::newRow("tiny") << QByteArray("[TfmSignZ]\nNormPos=5,5,7,7\n") << QPoint(5, 5);
}

// Only a stored position is ever applied; whatever size the file holds, the sign keeps its own.
void SignZuTest::staysSixteenBySixteen()
{
    QFETCH(QByteArray, stored);
    QFETCH(QPoint, shownAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vistrel.ini"));
    if (!stored.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    TfmSignZ sign(path);
    sign.show();
    QCOMPARE(sign.pos(), shownAt);
    QCOMPARE(sign.size(), QSize(16, 16));
    // An explicit resize must fail as well, so the size is fixed in the widget and not merely left
    // out when the position is restored.
    sign.resize(115, 46);
    QCOMPARE(sign.size(), QSize(16, 16));
}

void SignZuTest::isABlackZOnLimeOrGreyWhenPaused_data()
{
    QTest::addColumn<QList<bool>>("pauses"); // setPaused() calls in order
    QTest::addColumn<QColor>("colour");
    const QColor lime(0, 255, 0);
    const QColor grey(128, 128, 128);
    QTest::newRow("as created") << QList<bool>{} << lime;
    QTest::newRow("paused") << QList<bool>{true} << grey;
    QTest::newRow("paused twice") << QList<bool>{true, true} << grey;
    QTest::newRow("paused and going on") << QList<bool>{true, false} << lime;
}

// The keys waiting for the game show as grey in the sign's place.
void SignZuTest::isABlackZOnLimeOrGreyWhenPaused()
{
    QFETCH(QList<bool>, pauses);
    QFETCH(QColor, colour);
    // The braces matter: with parentheses this line would declare a function taking a function
    // that returns QString.
    TfmSignZ sign{QString()};
    sign.show();
    const QPoint at = sign.pos();
    for (const bool paused : pauses) {
        sign.setPaused(paused);
    }
    QCOMPARE(sign.pos(), at);
    const QImage image = sign.grab().toImage();
    // The image is measured in device pixels, so this size holds at a scale factor of 1.
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.pixelColor(0, 0), colour);
    QCOMPARE(image.pixelColor(15, 15), colour);
    int dark = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Both backgrounds are well above the limit: lime has a grey value of 16 * 255 / 32 =
            // 127, grey has 128. Black gives 0, so only the letter's strokes count.
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
        }
    }
    // Twelve dark pixels out of 256 prove that a letter was drawn without pinning the shape that a
    // particular font gives it.
    QVERIFY2(dark >= 12, "no Z drawn");
}

void SignZuTest::dragsByAnyPoint_data()
{
    QTest::addColumn<QString>("grabbed");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("the Z") << QStringLiteral("lbZ") << QPoint(8, 8);
    QTest::newRow("a corner") << QStringLiteral("fmSignZ") << QPoint(0, 15);
}

void SignZuTest::dragsByAnyPoint()
{
    QFETCH(QString, grabbed);
    QFETCH(QPoint, at);

    TfmSignZ sign{QString()};
    sign.move(100, 50);
    sign.show();
    // findChild() searches descendants only, so the sign itself has to be recognised by its own
    // name.
    QWidget* target = sign.objectName() == grabbed ? &sign : sign.findChild<QWidget*>(grabbed);
    QVERIFY(target);
    const QPoint start = target->mapToGlobal(at);

    sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(target, QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    // Both moves are measured from the press point, not from each other. The sign must end at 100
    // + 70 and 50 + 25; adding up the two offsets would put it at (200, 85).
    sendMouse(target, QEvent::MouseMove, start + QPoint(70, 25), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(sign.pos(), QPoint(170, 75));

    sendMouse(target, QEvent::MouseButtonRelease, start + QPoint(70, 25), Qt::LeftButton,
              Qt::NoButton);
    // After the release a move without a held button must leave the sign where it was dropped.
    sendMouse(target, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    QCOMPARE(sign.pos(), QPoint(170, 75));

    // The right button does not drag.
    sendMouse(target, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    // The start point still refers to where the sign stood before the drag. That does not matter
    // here, because the events are sent straight to the target and not looked up by screen
    // position.
    sendMouse(target, QEvent::MouseMove, start + QPoint(5, 5), Qt::NoButton, Qt::RightButton);
    QCOMPARE(sign.pos(), QPoint(170, 75));
}

QTEST_MAIN(SignZuTest)
#include "SignZuTest.moc"
