/*
 * Tests how a button's down state and its clicked signal respond to the mouse and to calls from
 * the program, with toggling on or off. Each row holds a small script of space-separated actions,
 * which the test plays in order on a fresh button. The final state and the total number of signals
 * are then compared, so a row covers the whole sequence and not each step.
 */
#include "ui/components/SpeedButton.h"

#include <QSignalSpy>
#include <QTest>

using vistrel::ui::SpeedButton;

class SpeedButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void downStateAndClicks_data();
    void downStateAndClicks();
};

void SpeedButtonTest::downStateAndClicks_data()
{
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("actions"); // mouse, right, away, set, unset, click
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("clicks");

    QTest::newRow("a click puts it down") << true << "mouse" << true << 1;
    QTest::newRow("the next brings it up") << true << "mouse mouse" << false << 2;
    QTest::newRow("set down raises no click") << true << "set" << true << 0;
    // Down state and signal are separate from the program's side: setDown() changes the state
    // silently, and raiseClicked() signals without changing it. A mouse click on a toggling button
    // does both.
    QTest::newRow("raiseClicked() does not toggle") << true << "set click" << true << 1;
    QTest::newRow("hotkey path: set then raiseClicked()") << true << "unset click" << false << 1;
    // The release lands at x = 200, past the button's width of 108, and so cancels the press: no
    // toggle and no signal.
    QTest::newRow("released away from it") << true << "away" << false << 0;
    QTest::newRow("right button does nothing") << true << "right" << false << 0;
    // Without toggling, the click is still signalled once, but neither the mouse nor setDown(true)
    // leaves the button down.
    QTest::newRow("plain button never stays down") << false << "mouse set" << false << 1;
}

void SpeedButtonTest::downStateAndClicks()
{
    QFETCH(bool, toggle);
    QFETCH(QString, actions);
    QFETCH(bool, down);
    QFETCH(int, clicks);

    SpeedButton button;
    button.setCaption("Z moving");
    button.resize(108, 36);
    button.setToggle(toggle);
    QSignalSpy clicked(&button, &SpeedButton::clicked);
    const QPoint inside(50, 18);
    // The words must match the branches below exactly, as an unknown word is skipped without an
    // error.
    for (const QString& action : actions.split(u' ')) {
        if (action == "mouse") {
            QTest::mouseClick(&button, Qt::LeftButton, {}, inside);
        } else if (action == "right") {
            QTest::mouseClick(&button, Qt::RightButton, {}, inside);
        } else if (action == "away") {
            QTest::mousePress(&button, Qt::LeftButton, {}, inside);
            QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 18));
        } else if (action == "set") {
            button.setDown(true);
        } else if (action == "unset") {
            button.setDown(false);
        } else if (action == "click") {
            button.raiseClicked();
        }
    }
    QCOMPARE(button.down(), down);
    QCOMPARE(clicked.count(), clicks);
}

QTEST_MAIN(SpeedButtonTest)
#include "SpeedButtonTest.moc"
