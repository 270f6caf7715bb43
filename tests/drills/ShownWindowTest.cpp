// The Indicators window shown while the head moves faster than any screen shows frames: its
// repaints are gathered per frame, and once the head stops, the screen holds exactly what the
// window would paint now, every segment of the track included.
#include "tests/support/WindowControls.h"
#include "tests/ui/WindowsFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

using vistrel::platform::JoyInfo;

class ShownWindowTest : public QObject
{
    Q_OBJECT

private:
    static JoyInfo headAt(int step)
    {
        const double t = step / 40.0;
        return {static_cast<std::uint32_t>(32767 + 20000 * std::cos(3 * t)),
                static_cast<std::uint32_t>(32767 + 14000 * std::sin(5 * t)),
                static_cast<std::uint32_t>(32767 + 25000 * std::sin(t)), 0};
    }

    // What the window's screen shows now, against what it would paint afresh.
    static bool screenShowsFreshPaint(QWidget& window)
    {
        const QImage onScreen = window.screen()
                                    ->grabWindow(window.winId())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return onScreen == fresh;
    }

private slots:
    void everyChangeReachesTheScreen()
    {
        WindowsFixture f;
        f.joystick.plug(0, vistrel::platform::fake::makeCaps(0x0965, 0x0504, "Vistrel"), headAt(0));
        f.turning->tm1stTimer();
        f.main->IndicatorsClick();
        cbShowTrack(*f.main)->setChecked(true);
        QVERIFY(QTest::qWaitForWindowExposed(f.main.get(), 30000));

        // Polls far closer together than frames, with the events in between handled as the
        // message loop would.
        for (int step = 1; step <= 400; ++step) {
            f.joystick.move(0, headAt(step));
            f.main->tmAskVLTimer();
            QCoreApplication::processEvents();
        }
        // The repaints are paced: the last one comes within a frame or two.
        QTRY_VERIFY2(screenShowsFreshPaint(*f.main),
                     "the screen misses changes made while the head moved");
    }
};

QTEST_MAIN(ShownWindowTest)
#include "ShownWindowTest.moc"
