#include "WindowsFixture.h"
#include "platform/VirtualKeys.h"
#include "tests/support/WindowControls.h"
#include "ui/TrackImage.h"
#include "ui/TrayIcon.h"
#include "ui/components/FrameStrip.h"
#include "ui/components/Gauge.h"
#include "ui/components/Panel.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/Shape.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace vistrel;
using platform::JoyInfo;
using platform::fake::makeCaps;

namespace {

QString repeated(const QString& text, int times)
{
    QString out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

const QString kF11 = QStringLiteral("press F11;release F11;");
const QString kF12 = QStringLiteral("press F12;release F12;");

// Raw readings that land on whole pixels: 16384 -> 64, 49151 -> 192 (and 64 upward).
constexpr int32_t kLow = 16384;
constexpr int32_t kHigh = 49151;

bool isBlack(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

// Counts the times a window is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        count += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

} // namespace

class VLuTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { w = std::make_unique<WindowsFixture>(); }
    void cleanup() { w.reset(); }

    void pollShowsReadingsAndConditionedZ_data();
    void pollShowsReadingsAndConditionedZ();
    void pollOfHiddenWindowOnlyRunsTheChain();
    void failedReadKeepsLastValues();
    void pollFollowsJoystickIdAtOnce();
    void fastPollsReachTheWindowOncePerFrame();

    void mapsAxesToCrosshair_data();
    void mapsAxesToCrosshair();
    void clearTrackDrawsFieldAndCross();
    void trackGrowsWhileHidden();
    void clickingTheIndicatorClearsTrack_data();
    void clickingTheIndicatorClearsTrack();
    void showTrackStartsAtHead();

    void activationReappliesTweakValues();
    void tweakValuesReachTheEngine();

    void stepControllerWalks_data();
    void stepControllerWalks();
    void firstStepTickHidesAndNeverAgain();
    void stepControllerUsesDesignRangeUntilHandlersRun();
    void stepControllerWaitsForHotKeyModifiers();
    void keysOnlyToTheGameWaitWhileAnotherHasTheFocus();
    void keysToAnyWindowWhenTheItemIsOff_data();
    void keysToAnyWindowWhenTheItemIsOff();

    void switchAnimatesShowsSignGivesForegroundBack();

    void watchedDeviceStepsAsThePolledOne_data();
    void watchedDeviceStepsAsThePolledOne();
    void shownGaugeSettlesAfterTheLastReport();
    void plugsDecideBetweenPollingAndReports();

    void toggleShowsAndHides();
    void aboutIsCentredAndWindowsEndNormal();
    void closeOnlyHidesUntilCountedHidden();
    void exitShowsAndClosesMainWindow();

private:
    void showMain()
    {
        w->main->IndicatorsClick();
        QVERIFY(w->main->isVisible());
    }

    std::unique_ptr<WindowsFixture> w;
};

void VLuTest::pollShowsReadingsAndConditionedZ_data()
{
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("lbX");
    QTest::addColumn<QString>("lbZ");
    QTest::addColumn<int>("zOut");
    QTest::addColumn<QColor>("pen");

    // Centre, Z reading 25535: input Z 40000, K 0.0625 with the default offset -25.
    QTest::newRow("inside: lbZ shows ZOut") << true << 141 << 32767 << "32767"
                                            << "42500" << 42500 << QColor(Qt::red);
    QTest::newRow("outside: lbZ shows input Z") << true << 0 << 40000 << "40000"
                                                << "40000" << 0 << QColor(Qt::black);
    // All-zero record: input Z 65535, the corner lies outside even radius 141.
    QTest::newRow("no device yet") << false << 141 << 0 << "0"
                                   << "65535" << 0 << QColor(Qt::black);
}

void VLuTest::pollShowsReadingsAndConditionedZ()
{
    QFETCH(bool, plugged);
    QFETCH(int, radius);
    QFETCH(int, x);
    if (plugged) {
        w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"),
                         JoyInfo{static_cast<uint32_t>(x), 32767, 25535, 0});
    }
    sbRadius(*w->turning)->setValue(radius);
    w->main->setSmoothLevel(1);
    showMain();

    w->main->tmAskVLTimer();

    QTEST(lbX(*w->main)->text(), "lbX");
    QCOMPARE(lbY(*w->main)->text(), plugged ? QStringLiteral("32767") : QStringLiteral("0"));
    QTEST(lbZ(*w->main)->text(), "lbZ");
    QTEST(w->state.engine.zOut(), "zOut");
    QTEST(shCirc(*w->main)->pen().color(), "pen");
    QCOMPARE(gZin(*w->main)->progress(), plugged ? 40000 : 65535);
}

void VLuTest::pollOfHiddenWindowOnlyRunsTheChain()
{
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{32767, 32767, 25535, 0});
    w->main->setSmoothLevel(1);

    w->main->tmAskVLTimer();

    QCOMPARE(w->state.engine.zOut(), 42500);
    QCOMPARE(lbX(*w->main)->text(), QStringLiteral("00000"));
    QCOMPARE(lbZ(*w->main)->text(), QStringLiteral("00000"));
    QCOMPARE(gZin(*w->main)->progress(), 0);
    QCOMPARE(gZ(*w->main)->progress(), 30000);
    QCOMPARE(aimTG(*w->main)->pos(), QPoint(99, 99));

    // The first poll after showing catches up.
    showMain();
    w->main->tmAskVLTimer();
    QCOMPARE(lbX(*w->main)->text(), QStringLiteral("32767"));
    QCOMPARE(lbZ(*w->main)->text(), QStringLiteral("42500"));
    QCOMPARE(gZin(*w->main)->progress(), 40000);
    QCOMPARE(aimTG(*w->main)->pos(), QPoint(128 - 29, 128 - 29));
}

void VLuTest::failedReadKeepsLastValues()
{
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{1000, 2000, 25535, 0});
    showMain();
    w->main->tmAskVLTimer();
    w->joystick.unplug(0);
    w->main->tmAskVLTimer();

    QCOMPARE(w->state.RawX, 1000);
    QCOMPARE(w->state.RawY, 2000);
    QCOMPARE(lbX(*w->main)->text(), QStringLiteral("1000"));
    QCOMPARE(lbY(*w->main)->text(), QStringLiteral("2000"));
}

void VLuTest::pollFollowsJoystickIdAtOnce()
{
    w->joystick.plug(0, makeCaps(0, 0, "other"), JoyInfo{1, 1, 0, 0});
    w->joystick.plug(5, makeCaps(0x0965, 0x54, "VL"), JoyInfo{555, 1, 0, 0});
    seID(*w->turning)->setValue(5);
    w->main->tmAskVLTimer();
    QCOMPARE(w->state.RawX, 555);
}

void VLuTest::fastPollsReachTheWindowOncePerFrame()
{
    // Counts the crosshair's moves.
    class MoveCounter : public QObject
    {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            count += event->type() == QEvent::Move ? 1 : 0;
            return false;
        }
    } moves;
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{0, 0, 25535, 0});
    showMain();
    aimTG(*w->main)->installEventFilter(&moves);

    constexpr int kPolls = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int poll = 1; poll <= kPolls; ++poll) {
        // A new crosshair position at every poll.
        w->joystick.move(0, JoyInfo{static_cast<uint32_t>(poll * 200), 32767, 25535, 0});
        w->main->tmAskVLTimer();
        QCoreApplication::processEvents();
    }
    const double frames = elapsed.nsecsElapsed() * w->main->screen()->refreshRate() / 1e9;
    QVERIFY2(moves.count <= frames + 2,
             qPrintable(QStringLiteral("%1 moves in %2 frames").arg(moves.count).arg(frames)));

    // The last reading is shown within a frame, though no poll follows it.
    QTRY_COMPARE(lbX(*w->main)->text(), QString::number(kPolls * 200));
    QCOMPARE(aimTG(*w->main)->pos().x(), kPolls * 200 * 256 / 65535 - 29);
}

void VLuTest::mapsAxesToCrosshair_data()
{
    QTest::addColumn<int>("rawX");
    QTest::addColumn<int>("rawY");
    QTest::addColumn<bool>("invertX");
    QTest::addColumn<bool>("invertY");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("all zero: bottom left") << 0 << 0 << false << false << false << QPoint(0, 256);
    QTest::newRow("centre") << 32767 << 32767 << false << false << false << QPoint(128, 128);
    QTest::newRow("largest: one past the edge")
        << 65535 << 65535 << false << false << false << QPoint(256, 0);
    QTest::newRow("invert Y draws larger Y lower")
        << kLow << 65535 << false << true << false << QPoint(64, 256);
    // Swapped first, then the horizontal axis (now Y) inverted: 256 * (65535 - 16384) / 65535.
    QTest::newRow("swap then invert X") << 0 << kLow << true << false << true << QPoint(192, 256);
}

void VLuTest::mapsAxesToCrosshair()
{
    QFETCH(int, rawX);
    QFETCH(int, rawY);
    QFETCH(QPoint, pixel);
    QFETCH(bool, invertX);
    QFETCH(bool, invertY);
    QFETCH(bool, swap);
    cbInvertX(*w->main)->setChecked(invertX);
    cbInvertY(*w->main)->setChecked(invertY);
    cbSwapAxes(*w->main)->setChecked(swap);
    w->state.RawX = rawX;
    w->state.RawY = rawY;
    w->state.MainHidden = false;

    w->main->UpdateIndicators();

    QCOMPARE(QPoint(w->main->IndicatorX, w->main->IndicatorY), pixel);
    // The glyph's centre pixel (31, 31) on the image pixel; the image lies at (2, 2).
    QCOMPARE(aimTG(*w->main)->pos(), pixel - QPoint(29, 29));
    // The Z chain never sees the indicator's orientation.
    QCOMPARE(w->state.RawX, rawX);
}

void VLuTest::clearTrackDrawsFieldAndCross()
{
    const QImage& image = imFon(*w->main)->image();
    QVERIFY(isBlack(image, 0, 0));
    QVERIFY(isBlack(image, 255, 255));
    QCOMPARE(image.pixel(10, 10), qRgb(255, 255, 255));
    int greyOnRow = 0;
    int greyOnColumn = 0;
    for (int i = 1; i < 255; ++i) {
        greyOnRow += image.pixel(i, 128) == qRgb(128, 128, 128) ? 1 : 0;
        greyOnColumn += image.pixel(128, i) == qRgb(128, 128, 128) ? 1 : 0;
    }
    // Dotted: grey and gaps along both centre lines.
    QVERIFY(greyOnRow > 60 && greyOnRow < 254);
    QVERIFY(greyOnColumn > 60 && greyOnColumn < 254);
    QCOMPARE(imFon(*w->main)->penPosition(), QPoint(0, 0));
}

void VLuTest::trackGrowsWhileHidden()
{
    w->state.RawX = kLow;
    w->state.RawY = kHigh;
    cbShowTrack(*w->main)->setChecked(true);
    w->state.RawX = kHigh;
    w->main->UpdateIndicators();

    QVERIFY(w->state.MainHidden);
    QVERIFY(isBlack(imFon(*w->main)->image(), 100, 64));
    QCOMPARE(imFon(*w->main)->penPosition(), QPoint(192, 64));
    QCOMPARE(aimTG(*w->main)->pos(), QPoint(99, 99));
}

void VLuTest::clickingTheIndicatorClearsTrack_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("image") << 0;
    QTest::newRow("panel bevel") << 1;
    QTest::newRow("circle") << 2;
    QTest::newRow("step scale") << 3;
}

void VLuTest::clickingTheIndicatorClearsTrack()
{
    QFETCH(int, target);
    w->state.RawX = kLow;
    w->state.RawY = kHigh;
    cbShowTrack(*w->main)->setChecked(true);
    w->state.RawX = kHigh;
    w->main->UpdateIndicators();
    QVERIFY(isBlack(imFon(*w->main)->image(), 100, 64));

    switch (target) {
    case 0:
        QTest::mouseClick(imFon(*w->main), Qt::LeftButton);
        break;
    case 1:
        QTest::mouseClick(panel(*w->main), Qt::LeftButton, {}, QPoint(1, 1));
        break;
    case 2:
        QTest::mousePress(shCirc(*w->main), Qt::RightButton);
        break;
    default:
        QTest::mouseClick(aimScale(*w->main), Qt::LeftButton);
        break;
    }

    QCOMPARE(imFon(*w->main)->image().pixel(100, 64), qRgb(255, 255, 255));
    // The next segment continues from the last point.
    QCOMPARE(imFon(*w->main)->penPosition(), QPoint(192, 64));
}

void VLuTest::showTrackStartsAtHead()
{
    cbShowTrack(*w->main)->setChecked(true);
    w->state.RawX = kLow;
    w->state.RawY = kHigh;
    w->main->UpdateIndicators(); // a line from where the box was checked, (0, 256)
    cbShowTrack(*w->main)->setChecked(false);
    QVERIFY(isBlack(imFon(*w->main)->image(), 32, 160));

    cbShowTrack(*w->main)->setChecked(true);
    const QImage& image = imFon(*w->main)->image();
    QCOMPARE(image.pixel(32, 160), qRgb(255, 255, 255));
    QCOMPARE(imFon(*w->main)->penPosition(), QPoint(64, 64));
}

void VLuTest::activationReappliesTweakValues()
{
    QCOMPARE(gZ(*w->main)->minValue(), 30000);
    QCOMPARE(gZ(*w->main)->maxValue(), 35500);
    QCOMPARE(w->main->SmoothLevel(), 64);

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w->main.get(), &activate);

    QCOMPARE(gZ(*w->main)->minValue(), 100);
    QCOMPARE(gZ(*w->main)->maxValue(), 65500);
    QCOMPARE(shArea(*w->main)->geometry(), QRect(4, 18, 19, 255));
    QCOMPARE(shCirc(*w->main)->geometry(), QRect(-48, -48, 360, 360));
    QCOMPARE(w->main->SmoothLevel(), 1);
    QCOMPARE(aimScale(*w->main)->frame(), 1);
    QVERIFY(!aimScale(*w->main)->isHidden());
    // The device box is read again even though nothing changed.
    QCOMPARE(w->joystick.log(), QStringLiteral("caps 0;"));
}

void VLuTest::tweakValuesReachTheEngine()
{
    const core::TweakSettings& tuning = w->state.engine.tuning();
    // Before the range's handlers run, the engine keeps the gauge's design range.
    seXZk(*w->turning)->setValue(7);
    QCOMPARE(tuning.seXZk, 7);
    QCOMPARE(tuning.sbZmax, 35500);
    QCOMPARE(tuning.sbZmin, 30000);

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w->main.get(), &activate);
    sbHisteresis(*w->turning)->setValue(33);
    rgZtype(*w->turning)->setItemIndex(0);
    sbZmax(*w->turning)->setValue(50000);

    QCOMPARE(tuning.sbHisteresis, 33);
    QCOMPARE(tuning.rgZtype, 0);
    QCOMPARE(tuning.seXZk, 7);
    QCOMPARE(tuning.sbZmax, 50000);
    QCOMPARE(tuning.sbZmin, 100);
    // The output gauge shows the engine's range.
    QCOMPARE(gZ(*w->main)->maxValue(), 50000);
    QCOMPARE(gZ(*w->main)->minValue(), 100);
}

void VLuTest::stepControllerWalks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hysteresis");
    QTest::addColumn<int>("zOut");
    QTest::addColumn<int>("fromStep");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("toStep");

    // Range 100..65500; band 9810 at h 15.
    QTest::newRow("3: above Zmax walks to +6") << 0 << 15 << 65501 << 0 << repeated(kF11, 6) << 6;
    QTest::newRow("3: at Zmax nothing") << 0 << 15 << 65500 << 0 << QString() << 0;
    QTest::newRow("3: inside the band at +6 nothing") << 0 << 15 << 55690 << 6 << QString() << 6;
    QTest::newRow("3: below the band back to 0") << 0 << 15 << 55689 << 6 << repeated(kF12, 6) << 0;
    QTest::newRow("3: from -3 through 0 to +6") << 0 << 15 << 65501 << -3 << repeated(kF11, 9) << 6;
    QTest::newRow("13: e 1.5 from 0 stops at 2") << 1 << 0 << 40975 << 0 << repeated(kF11, 2) << 2;
    QTest::newRow("13: e 1.5 from +6 stops at 2") << 1 << 0 << 40975 << 6 << repeated(kF12, 4) << 2;
    QTest::newRow("13: Zmin with h 15 from +6") << 1 << 15 << 100 << 6 << repeated(kF12, 10) << -4;
    QTest::newRow("Off: nothing") << 2 << 15 << 65501 << 0 << QString() << 0;
}

void VLuTest::stepControllerWalks()
{
    QFETCH(int, mode);
    QFETCH(int, hysteresis);
    QFETCH(int, zOut);
    QFETCH(int, fromStep);
    w->main->tmZTimer(); // the first tick's own duty done
    w->main->FormActivate();
    rgZtype(*w->turning)->setItemIndex(mode);
    sbHisteresis(*w->turning)->setValue(hysteresis);
    sbMOVE(*w->main)->setDown(true);
    w->state.MainHidden = false;
    w->state.engine.place(zOut, fromStep);

    for (int tick = 0; tick < 14; ++tick) {
        w->main->tmZTimer();
    }

    QTEST(w->keys.log(), "keys");
    QTEST(w->state.engine.zStep(), "toStep");
    if (!w->keys.log().isEmpty()) {
        QCOMPARE(aimTG(*w->main)->frame(), w->state.engine.zStep() + 6);
    }
}

void VLuTest::firstStepTickHidesAndNeverAgain()
{
    w->state.MainHidden = false;
    w->main->tmZTimer();
    QVERIFY(w->state.MainHidden);
    QVERIFY(w->state.FirstZTickDone);

    w->state.MainHidden = false;
    w->main->tmZTimer();
    QVERIFY(!w->state.MainHidden);
    QVERIFY(w->keys.log().isEmpty()); // the switch is off
}

void VLuTest::stepControllerUsesDesignRangeUntilHandlersRun()
{
    rgZtype(*w->turning)->setItemIndex(0);
    sbMOVE(*w->main)->setDown(true);
    w->state.engine.place(35501, 0);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    // Hidden: the glyph keeps the window description's frame.
    QCOMPARE(aimTG(*w->main)->frame(), 7);
}

void VLuTest::stepControllerWaitsForHotKeyModifiers()
{
    w->main->FormActivate();
    rgZtype(*w->turning)->setItemIndex(0);
    sbMOVE(*w->main)->setDown(true);
    w->state.HotKeyMods = platform::ModControl | platform::ModAlt;
    w->keys.setHeldModifiers(platform::ModControl);
    // A tick with no key due does not ask the keyboard.
    w->state.engine.place(32767, 0);
    w->main->tmZTimer();
    QCOMPARE(w->keys.modifierQueries(), 0);
    w->state.engine.place(65501, 0);

    w->main->tmZTimer();
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), QString());
    QCOMPARE(w->state.engine.zStep(), 0);

    // Shift is no part of the hotkey: it does not hold the key back.
    w->keys.setHeldModifiers(platform::ModShift);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    QCOMPARE(w->state.engine.zStep(), 1);
}

// The window in front at the switch is the game. With another in front the controller keeps
// following the head but sends nothing and the sign turns grey; back in the game, the keys
// that bring the view to the head follow one a tick.
void VLuTest::keysOnlyToTheGameWaitWhileAnotherHasTheFocus()
{
    constexpr WId game = 0x2a;
    constexpr WId gameDialog = 0x2b;
    constexpr WId other = 0x51;
    QAction* item = ui::trayMenuItem(*w->main->pmTray(), ui::TrayItem::KeysOnlyToGame);
    QSignalSpy chosen(w->main.get(), &ui::TfmMain::keysOnlyToGameChosen);
    item->trigger();
    QVERIFY(w->main->keysOnlyToGame());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toBool(), true);

    w->main->FormActivate();
    rgZtype(*w->turning)->setItemIndex(0);
    w->foreground.setActiveWindow(game);
    w->foreground.addGameWindow(gameDialog);
    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    QCOMPARE(w->foreground.game(), game);

    // Leaning in, in the game: F11 goes out.
    w->state.engine.place(65501, 0);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    QVERIFY(!w->signZ->paused());

    // Another program in front: the five keys still due wait, the sign is grey.
    w->foreground.setActiveWindow(other);
    w->keys.clearLog();
    for (int tick = 0; tick < 3; ++tick) {
        w->main->tmZTimer();
    }
    QCOMPARE(w->keys.log(), QString());
    QCOMPARE(w->state.engine.zStep(), 1);
    QVERIFY(w->signZ->paused());

    // A window of the game in front again: the keys follow, one a tick.
    w->foreground.setActiveWindow(gameDialog);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    QCOMPARE(w->state.engine.zStep(), 2);
    QVERIFY(!w->signZ->paused());

    // Away again, the head leans back meanwhile: the controller follows it, still sending
    // nothing; back in the game the F12 now due go out one a tick.
    w->foreground.setActiveWindow(other);
    w->state.engine.place(32767, 2);
    w->keys.clearLog();
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), QString());
    QVERIFY(w->signZ->paused());
    w->foreground.setActiveWindow(game);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF12);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF12 + kF12);
    QCOMPARE(w->state.engine.zStep(), 0);
    QVERIFY(!w->signZ->paused());

    // Nothing due: the focus is not asked, and the sign stays lime with another in front.
    w->foreground.setActiveWindow(other);
    const int queries = w->foreground.gameQueries();
    w->main->tmZTimer();
    QCOMPARE(w->foreground.gameQueries(), queries);
    QVERIFY(!w->signZ->paused());

    // Held back, then Z control off and on with another program in front: that one is the
    // game now, and the sign starts lime.
    w->state.engine.place(65501, 0);
    w->foreground.setActiveWindow(game);
    w->main->tmZTimer();
    w->foreground.setActiveWindow(other);
    w->main->tmZTimer();
    QVERIFY(w->signZ->paused());
    sbMOVE(*w->main)->setDown(false);
    w->main->sbMOVEClick();
    QCOMPARE(w->foreground.game(), WId(0));
    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    QCOMPARE(w->foreground.game(), other);
    QVERIFY(!w->signZ->paused());
    w->keys.clearLog();
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);

    // Unchecked while a key waits: the keys go to whatever is in front again.
    w->foreground.setActiveWindow(game);
    w->main->tmZTimer();
    QVERIFY(w->signZ->paused());
    item->trigger();
    QVERIFY(!w->main->keysOnlyToGame());
    QCOMPARE(w->foreground.game(), WId(0));
    QCOMPARE(chosen.at(1).at(0).toBool(), false);
    w->keys.clearLog();
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    QVERIFY(!w->signZ->paused());
}

void VLuTest::keysToAnyWindowWhenTheItemIsOff_data()
{
    QTest::addColumn<bool>("itemOn");
    QTest::addColumn<WId>("activeAtSwitch");
    // Off, the default: no game is followed and the focus never asked.
    QTest::newRow("item off") << false << WId(0x2a);
    // On, with no window in front at the switch: nothing to tell the game by.
    QTest::newRow("no window at the switch") << true << WId(0);
}

void VLuTest::keysToAnyWindowWhenTheItemIsOff()
{
    QFETCH(bool, itemOn);
    QFETCH(WId, activeAtSwitch);
    w->main->setKeysOnlyToGame(itemOn);
    QCOMPARE(ui::trayMenuItem(*w->main->pmTray(), ui::TrayItem::KeysOnlyToGame)->isChecked(),
             itemOn);
    w->main->FormActivate();
    rgZtype(*w->turning)->setItemIndex(0);
    w->foreground.setActiveWindow(activeAtSwitch);
    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    QCOMPARE(w->foreground.game(), WId(0));
    w->foreground.setActiveWindow(0x51);
    w->state.engine.place(65501, 0);
    w->main->tmZTimer();
    QCOMPARE(w->keys.log(), kF11);
    QVERIFY(!w->signZ->paused());
}

void VLuTest::switchAnimatesShowsSignGivesForegroundBack()
{
    ui::TrayIcon* tray = w->main->RxTrayIcon();
    w->foreground.setActiveWindow(0x2a);

    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    QVERIFY(tray->Animated());
    QVERIFY(w->signZ->isVisible());
    QCOMPARE(w->foreground.keptAbove(), w->signZ->winId());
    QCOMPARE(w->foreground.log(), QStringLiteral("activate 0x2a;"));

    // A change of the box counts from the next switch on.
    cbShow(*w->turning)->setChecked(false);
    QVERIFY(w->signZ->isVisible());
    sbMOVE(*w->main)->setDown(false);
    w->main->sbMOVEClick();
    QVERIFY(!tray->Animated());
    QVERIFY(!w->signZ->isVisible());
    QCOMPARE(w->foreground.keptAbove(), WId(0));

    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    QVERIFY(tray->Animated());
    QVERIFY(!w->signZ->isVisible());
    QVERIFY(w->dialogs.log().isEmpty()); // no beep from the button
}

void VLuTest::toggleShowsAndHides()
{
    QSignalSpy closed(w->main.get(), &ui::TfmMain::mainClosed);
    w->main->RxTrayIcon()->onActivated(QSystemTrayIcon::Trigger);
    QVERIFY(w->main->isVisible());
    QVERIFY(!w->state.MainHidden);

    w->main->IndicatorsClick();
    QVERIFY(!w->main->isVisible());
    QVERIFY(w->state.MainHidden);

    w->main->TurningClick();
    QVERIFY(w->turning->isVisible());
    QVERIFY(!w->turning->WindowHidden);
    w->main->TurningClick();
    QVERIFY(!w->turning->isVisible());
    QVERIFY(w->turning->WindowHidden);
    QCOMPARE(closed.count(), 0);
}

void VLuTest::aboutIsCentredAndWindowsEndNormal()
{
    QVERIFY(w->receiver->windowFlags() & Qt::WindowStaysOnTopHint);
    w->main->RXkeysF11F12Click();
    QVERIFY(w->receiver->isVisible());
    QVERIFY(!(w->receiver->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(w->receiver->windowHandle()->flags() & Qt::WindowStaysOnTopHint));

    w->main->About1Click();
    QVERIFY(w->about->isVisible());
    QVERIFY(!w->about->WindowHidden);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = w->about->frameGeometry();
    QCOMPARE(frame.topLeft(), QPoint(screen.width() / 2 - frame.width() / 2,
                                     screen.height() / 2 - frame.height() / 2));
    w->main->About1Click();
    QVERIFY(!w->about->isVisible());
    QVERIFY(w->about->WindowHidden);
}

void VLuTest::closeOnlyHidesUntilCountedHidden()
{
    QSignalSpy closed(w->main.get(), &ui::TfmMain::mainClosed);
    showMain();
    QVERIFY(!w->main->close());
    QVERIFY(!w->main->isVisible());
    QVERIFY(w->state.MainHidden);
    QCOMPARE(closed.count(), 0);

    // Shown by other means while counted hidden: the close is allowed and ends the program.
    w->main->show();
    QVERIFY(w->main->close());
    QCOMPARE(closed.count(), 1);
}

void VLuTest::exitShowsAndClosesMainWindow()
{
    QSignalSpy closed(w->main.get(), &ui::TfmMain::mainClosed);
    ShowCounter shows(*w->main);
    w->main->Exit1Click();
    QCOMPARE(shows.count, 1); // shown, so its stored values are read before they are written
    QVERIFY(w->state.MainHidden);
    QVERIFY(!w->main->isVisible());
    QCOMPARE(closed.count(), 1);
}

void VLuTest::watchedDeviceStepsAsThePolledOne_data()
{
    QTest::addColumn<bool>("watched");
    QTest::newRow("polled every millisecond") << false;
    QTest::newRow("watched: woken by its reports") << true;
}

// The head leans all the way in, then all the way out: the same keys and values whether the
// timer polls the device or its reports drive the engine; watched, nothing polls it, and once
// the keys are out nothing is armed.
void VLuTest::watchedDeviceStepsAsThePolledOne()
{
    QFETCH(bool, watched);
    constexpr int kPatienceMs = 60000;
    w->joystick.setWatched(watched);
    w->main->tmZTimer(); // the first tick's own duty done
    w->main->FormActivate();
    rgZtype(*w->turning)->setItemIndex(0);
    sbHisteresis(*w->turning)->setValue(15);
    seSmooth(*w->turning)->setValue(1);
    showMain();
    sbMOVE(*w->main)->setDown(true);
    w->main->sbMOVEClick();
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{32767, 32767, 0, 0});
    QCOMPARE(w->main->deviceWatched(), watched);
    if (!watched) {
        w->main->tmAskVL()->start(core::kPollMs);
        w->main->tmZ()->start(core::kStepTickMs);
    }
    QVERIFY(w->main->tmAskVL()->isActive() != watched);

    QTRY_COMPARE_WITH_TIMEOUT(w->keys.log(), repeated(kF11, 6), kPatienceMs);
    w->joystick.move(0, JoyInfo{32767, 32767, 65535, 0});
    w->joystick.speak();
    QTRY_COMPARE_WITH_TIMEOUT(w->keys.log(), repeated(kF11, 6) + repeated(kF12, 12), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w->state.engine.converging(), kPatienceMs);
    QCOMPARE(w->state.engine.zStep(), -6);
    QCOMPARE(aimTG(*w->main)->frame(), 0);
    const int32_t leaningOut = w->state.engine.zOut();
    QVERIFY(leaningOut < gZ(*w->main)->minValue());
    QTRY_COMPARE_WITH_TIMEOUT(gZ(*w->main)->progress(), gZ(*w->main)->minValue(), kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(lbZ(*w->main)->text(), QString::number(leaningOut), kPatienceMs);
    if (watched) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->main->tmZ()->isActive(), kPatienceMs);
        QVERIFY(!w->main->tmAskVL()->isActive());
    }
}

// Watched, the last report leaves the ring converging with no poll to follow it: the shown
// gauge and readout still end on the settled ZOut.
void VLuTest::shownGaugeSettlesAfterTheLastReport()
{
    w->joystick.setWatched(true);
    w->main->tmZTimer();
    w->main->FormActivate();
    seSmooth(*w->turning)->setValue(64);
    showMain();
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{32767, 32767, 25535, 0});
    QVERIFY(w->main->deviceWatched());
    QVERIFY(w->state.engine.converging());
    core::ZEngine settled = w->state.engine;
    settled.catchUp(settled.polledMs() + 1000);
    QVERIFY(settled.zOut() != w->state.engine.zOut());

    QTRY_COMPARE_WITH_TIMEOUT(w->state.engine.zOut(), settled.zOut(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(gZ(*w->main)->progress(), settled.zOut(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(lbZ(*w->main)->text(), QString::number(settled.zOut()), 60000);
    QVERIFY(!w->main->tmAskVL()->isActive());
}

// A plug or an unplug may leave a device that is no longer watched (or now is) at the ID: the
// poll timer comes back, or goes, at once.
void VLuTest::plugsDecideBetweenPollingAndReports()
{
    w->main->tmZTimer();
    w->joystick.setWatched(true);
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{555, 1, 0, 0});
    QVERIFY(w->main->deviceWatched());
    QVERIFY(!w->main->tmAskVL()->isActive());
    QCOMPARE(w->state.RawX, 555); // read at once

    w->joystick.setWatched(false);
    w->joystick.unplug(0);
    QVERIFY(!w->main->deviceWatched());
    QVERIFY(w->main->tmAskVL()->isActive());
    QCOMPARE(w->main->tmAskVL()->interval(), core::kPollMs);

    w->joystick.setWatched(true);
    w->joystick.plug(0, makeCaps(0x0965, 0x54, "VL"), JoyInfo{777, 1, 0, 0});
    QVERIFY(w->main->deviceWatched());
    QVERIFY(!w->main->tmAskVL()->isActive());
    QCOMPARE(w->state.RawX, 777);
}

QTEST_MAIN(VLuTest)
#include "VLuTest.moc"
